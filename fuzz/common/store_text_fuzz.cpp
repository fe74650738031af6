// The store text form, Base64 and domain names on arbitrary bytes: nothing read past the input,
// and whatever a store accepts comes back the same after writing and reading again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/data_encoding.h"
#include "common/store_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kcommon::StoreData store;
    if (store.Parse(text)) {
        const std::string written = store.Serialize();
        kcommon::StoreData again;
        if (!again.Parse(written) || again.Serialize() != written) __builtin_trap();
    }
    if (auto bytes = kcommon::DecodeBase64(text)) {
        const std::string encoded =
            kcommon::EncodeBase64(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
        if (kcommon::DecodeBase64(encoded) != bytes) __builtin_trap();
    }
    const std::string domain = kcommon::DomainName(text);
    if (domain.size() > size) __builtin_trap();
    return 0;
}
