// The reversible transforms: a position-dependent XOR stream, and for the keyed form a second
// stream seeded by the key. XOR keeps them length-preserving and exactly reversible.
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

void XorStream(std::uint32_t seed, unsigned char* data, std::size_t length)
{
    if (!data) return;
    Stream stream(seed);
    for (std::size_t i = 0; i < length; ++i) data[i] ^= stream.Next();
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

void EncodeData(unsigned char* data, std::size_t length) { XorStream(kPlainSeed, data, length); }
void DecodeData(unsigned char* data, std::size_t length) { XorStream(kPlainSeed, data, length); }
void EncodeData(std::string_view key, unsigned char* data, std::size_t length) { XorKeyed(key, data, length); }
void DecodeData(std::string_view key, unsigned char* data, std::size_t length) { XorKeyed(key, data, length); }

}  // namespace kcommon
