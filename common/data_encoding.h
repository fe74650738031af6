// The common library's reversible data transforms, Base64 and the domain name of a web address.
// Portable; the exported CGlobalInfo operations forward here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kcommon {

// In-place transforms; each Decode undoes its Encode for any bytes and any length.
void EncodeData(unsigned char* data, std::size_t length);
void DecodeData(unsigned char* data, std::size_t length);
void EncodeData(std::string_view key, unsigned char* data, std::size_t length);
void DecodeData(std::string_view key, unsigned char* data, std::size_t length);

// Standard Base64 with "=" padding. Decoding refuses anything but that alphabet (white space
// between groups is skipped) and returns nothing for it.
std::string EncodeBase64(const unsigned char* data, std::size_t length);
std::optional<std::string> DecodeBase64(std::string_view text);

// The domain of a web address: the host name, lower-cased, without scheme, user info, port,
// path, query or fragment ("HTTP://user:pw@WWW.Example.com:8080/a?b" -> "www.example.com").
// A bracketed IPv6 host keeps its brackets. Empty when the address names no host.
std::string DomainName(std::string_view address);

}  // namespace kcommon
