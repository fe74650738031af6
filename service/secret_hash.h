// Secrets the store must recognise but never give back: members' passwords (salted, slow hash)
// and resident registration numbers (a plain digest, so that a second registration is found).
#pragma once

#include <string>
#include <string_view>

namespace svc {

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"; empty when the random source fails.
std::string HashPassword(std::string_view password);
// False for a wrong password or a hash text that is not of the form above.
bool VerifyPassword(std::string_view password, std::string_view stored);
// SHA-256 of the digits, in hexadecimal.
std::string DigestJumin(std::string_view digits);

}  // namespace svc
