// The reversible transforms. The plain pair is a position-keyed substitution over the byte
// values 1..255: a zero byte stays zero, no other byte becomes zero, and a byte directly followed
// by a zero byte stays as it is. Those three properties let text survive the auto-login wire
// steps (transform the text with its terminating zero, cut at the first zero, and on receipt
// transform back all but the last byte). The keyed pair is an XOR stream seeded by the key.
#include "common/data_encoding.h"

#include <cstdint>

namespace kcommon {

namespace {

class Stream {
public:
    explicit Stream(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    unsigned char Next()
    {
        // xorshift32: cheap, full period, and the same on every platform.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<unsigned char>(m_state >> 24);
    }

private:
    std::uint32_t m_state;
};

std::uint32_t Seed(std::string_view key)
{
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    return h;
}

// direction +1 encodes, -1 decodes. A byte is left alone when it is zero or when the byte after
// it is zero; the end of the buffer counts as a non-zero byte, so that a receiver transforming a
// shorter run (all but its last byte) treats that run's last byte as the sender did. Neither
// rule depends on the transformed values, as substitution keeps zero and non-zero apart.
void Substitute(std::uint32_t seed, int direction, unsigned char* data, std::size_t length)
{
    if (!data) return;
    Stream stream(seed);
    for (std::size_t i = 0; i < length; ++i) {
        const int key = stream.Next() % 255;
        const bool nextIsZero = i + 1 < length && data[i + 1] == 0;
        if (data[i] == 0 || nextIsZero) continue;
        const int value = data[i] - 1;  // 0..254
        data[i] = static_cast<unsigned char>((value + direction * key + 255) % 255 + 1);
    }
}

void XorKeyed(std::string_view key, unsigned char* data, std::size_t length)
{
    if (!data) return;
    Stream stream(Seed(key));
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char k = key.empty() ? 0 : static_cast<unsigned char>(key[i % key.size()]);
        data[i] ^= static_cast<unsigned char>(stream.Next() + k);
    }
}

constexpr std::uint32_t kPlainSeed = 0x4B454C56u;  // "KELV"

}  // namespace

void EncodeData(unsigned char* data, std::size_t length) { Substitute(kPlainSeed, +1, data, length); }
void DecodeData(unsigned char* data, std::size_t length) { Substitute(kPlainSeed, -1, data, length); }
void EncodeData(std::string_view key, unsigned char* data, std::size_t length) { XorKeyed(key, data, length); }
void DecodeData(std::string_view key, unsigned char* data, std::size_t length) { XorKeyed(key, data, length); }

}  // namespace kcommon
