// Parses arbitrary bytes as a KSMP text, both with its size and as a NUL-terminated text, then
// checks that whatever the parse accepted is found by its names, and writes out and parses back
// to the same message.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "protocol/ksmp_parser.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

// The fields the text form writes: those with a name and at least one byte.
std::unordered_map<std::string, std::string> Written(const CKSMPParser& m)
{
    std::unordered_map<std::string, std::string> written;
    m.ForEachField([&](const std::string& name, const std::string& data) {
        if (!name.empty() && !data.empty()) written.emplace(name, data);
    });
    return written;
}

// A parse files each name as a lookup of that name does, whatever its bytes.
void FoundByName(const CKSMPParser& parsed)
{
    parsed.ForEachField([&](const std::string& name, const std::string& data) {
        int length = -1;
        Check(parsed.GetData(name, length) == data.c_str() && length == static_cast<int>(data.size()));
    });
}

void RoundTrip(const CKSMPParser& parsed)
{
    FoundByName(parsed);
    int length = 0;
    std::unique_ptr<char[]> text(parsed.newGetPacketData(length));
    Check(length >= 1 && text[length - 1] == '\0');

    CKSMPParser again;
    const int result = again.SetPacketData(text.get(), static_cast<std::size_t>(length));
    Check(again.GetNameFrom() == parsed.GetNameFrom());
    Check(again.GetNameTo() == parsed.GetNameTo());
    Check(again.GetCommand() == parsed.GetCommand());
    Check(again.GetReturnString() == parsed.GetReturnString());
    const auto written = Written(parsed);
    Check(result == (written.empty() ? 0 : 1));
    std::unordered_map<std::string, std::string> fields;
    again.ForEachField([&](const std::string& name, const std::string& data) { fields.emplace(name, data); });
    Check(fields.size() == again.FieldCount() && fields == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so that any read past the end is caught.
    auto exact = std::make_unique<char[]>(size);
    if (size) std::memcpy(exact.get(), data, size);
    CKSMPParser sized;
    if (sized.SetPacketData(exact.get(), size) == 1) RoundTrip(sized);

    auto terminated = std::make_unique<char[]>(size + 1);
    if (size) std::memcpy(terminated.get(), data, size);
    terminated[size] = '\0';
    CKSMPParser text;
    if (text.SetPacketData(terminated.get()) == 1) RoundTrip(text);
    return 0;
}
