// The INI reader over arbitrary text, sections, keys and out sizes: lookups must stay inside the
// loaded text and write no more than out size + 1 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "util/ini_encoder.h"

namespace {

class Probe : public CIniEncoder {
public:
    using CIniEncoder::search;
};

// Takes a NUL-free field of at most 40 bytes off the front (patterns may exceed the table).
std::string Field(const std::uint8_t*& data, std::size_t& size)
{
    std::size_t n = 0;
    if (size > 0) {
        n = data[0] % 41;
        ++data;
        --size;
    }
    if (n > size) n = size;
    std::string field(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    for (char& c : field)
        if (c == '\0') c = '=';
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const int outSize = data[0] % 48;
    ++data;
    --size;
    const std::string section = Field(data, size);
    const std::string key = Field(data, size);

    Probe ini;
    if (!ini.LoadBytes(reinterpret_cast<const char*>(data), size)) return 0;
    // Exactly the bytes the caller promises, so that the sanitizer sees any overrun.
    std::unique_ptr<char[]> out(new char[static_cast<std::size_t>(outSize) + 1]);
    const int n = ini.GetPrivateString(section.c_str(), key.c_str(), "", out.get(), outSize);
    if (n < 0 || n > outSize || out[static_cast<std::size_t>(n)] != '\0') std::abort();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* found = Probe::search(section.c_str(), text.data(), static_cast<int>(text.size()));
    if (found && (found < text.data() || found + section.size() > text.data() + text.size())) std::abort();
    return 0;
}
