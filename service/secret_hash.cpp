// Password hashing with PBKDF2-HMAC-SHA-256 from OpenSSL.
#include "service/secret_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>

#include "service/store_text.h"

namespace svc {
namespace {

// Enough to make a stolen store expensive to search, little enough for a sign-in to stay cheap;
// the count is stored with each hash, so raising it later leaves old hashes valid.
constexpr int kIterations = 10000;
// This caps the iteration count read from a stored hash, so a stored text cannot make one
// verification arbitrarily slow.
constexpr int kMaxIterations = 10000000;
constexpr int kSaltBytes = 16;
// 32 bytes is the full SHA-256 output, which is the length VerifyPassword demands of the stored
// hash.
constexpr int kHashBytes = 32;

bool Derive(std::string_view password, const std::string& salt, int iterations, unsigned char* out)
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                             iterations, EVP_sha256(), kHashBytes, out) == 1;
}

}  // namespace

// The result has the form "pbkdf2-sha256$10000$" followed by 32 hex digits of salt, "$" and 64 hex
// digits of hash; it is empty when the random source or the derivation fails.
std::string HashPassword(std::string_view password)
{
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, sizeof salt) != 1) return {};
    const std::string saltBytes(reinterpret_cast<char*>(salt), sizeof salt);
    unsigned char hash[kHashBytes];
    if (!Derive(password, saltBytes, kIterations, hash)) return {};
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + ToHex(saltBytes) + "$" +
           ToHex(std::string_view(reinterpret_cast<char*>(hash), sizeof hash));
}

// The stored text is split at its first two '$' after the prefix: the iteration count, the hex
// salt and the hex hash. Any malformed part gives false rather than an error.
bool VerifyPassword(std::string_view password, std::string_view stored)
{
    constexpr std::string_view prefix = "pbkdf2-sha256$";
    if (stored.substr(0, prefix.size()) != prefix) return false;
    stored.remove_prefix(prefix.size());
    const std::size_t d1 = stored.find('$');
    if (d1 == std::string_view::npos) return false;
    const std::size_t d2 = stored.find('$', d1 + 1);
    if (d2 == std::string_view::npos) return false;
    int iterations = 0;
    const auto [p, ec] = std::from_chars(stored.data(), stored.data() + d1, iterations);
    // The count must be the whole first field and lie between 1 and kMaxIterations.
    if (ec != std::errc() || p != stored.data() + d1 || iterations < 1 || iterations > kMaxIterations) return false;
    std::string salt, expected;
    if (!FromHex(stored.substr(d1 + 1, d2 - d1 - 1), salt) || !FromHex(stored.substr(d2 + 1), expected) ||
        expected.size() != kHashBytes)
        return false;
    unsigned char hash[kHashBytes];
    if (!Derive(password, salt, iterations, hash)) return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so the comparison time does not
    // reveal how much of the hash matched.
    return CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
}

// A plain SHA-256 with no salt, written as 64 hex digits, so the same digits always give the same
// text; the result is empty when the digest fails.
std::string DigestJumin(std::string_view digits)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(digits.data(), digits.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return ToHex(std::string_view(reinterpret_cast<char*>(digest), length));
}

}  // namespace svc
