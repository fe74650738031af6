// The transforms, Base64 and domain names of theGlobal, forwarded to the portable code.
#include <cstring>

#include "common/data_encoding.h"
#include "common/global_info.h"

namespace {

unsigned char* Bytes(char* data) { return reinterpret_cast<unsigned char*>(data); }
// A negative length acts as zero, so it transforms or encodes nothing instead of converting to a
// huge size_t.
std::size_t Length(int length) { return length > 0 ? static_cast<std::size_t>(length) : 0; }

// Copies the bytes into a new[] buffer with one NUL added. The bytes may themselves contain zeros,
// which is why decoding reports outLength.
char* NewText(const std::string& bytes)
{
    char* out = new char[bytes.size() + 1];
    memcpy(out, bytes.data(), bytes.size());
    out[bytes.size()] = '\0';
    return out;
}

}  // namespace

void CGlobalInfo::EncodingData(char* data, int length) { kcommon::EncodeData(Bytes(data), Length(length)); }
void CGlobalInfo::DecodingData(char* data, int length) { kcommon::DecodeData(Bytes(data), Length(length)); }

void CGlobalInfo::EncodingData(const char* key, char* data, int length)
{
    // A null key is passed on as an empty view, since building a string_view from a null pointer
    // is undefined.
    kcommon::EncodeData(key ? key : "", Bytes(data), Length(length));
}

void CGlobalInfo::DecodingData(const char* key, char* data, int length)
{
    kcommon::DecodeData(key ? key : "", Bytes(data), Length(length));
}

char* CGlobalInfo::newEncodeBase64(const char* data, int length)
{
    // Null data with a length of zero still yields a new empty text.
    if (!data && length > 0) return nullptr;
    return NewText(kcommon::EncodeBase64(reinterpret_cast<const unsigned char*>(data), Length(length)));
}

char* CGlobalInfo::newDecodingBase64(const char* text, int length, int& outLength)
{
    // Set first, so outLength is zero on every failure path.
    outLength = 0;
    if (!text || length < 0) return nullptr;
    const std::optional<std::string> bytes = kcommon::DecodeBase64(std::string_view(text, Length(length)));
    if (!bytes) return nullptr;
    outLength = static_cast<int>(bytes->size());
    return NewText(*bytes);
}

std::string CGlobalInfo::GetDomainName(const std::string& address) { return kcommon::DomainName(address); }
