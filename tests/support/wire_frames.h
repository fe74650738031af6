// KSMP frames as bytes, for tests that play a peer: whole frames, bare headers with any declared
// length, and hexadecimal text for handing bytes to a peer process on its command line.
#pragma once

#include <cstdint>
#include <string>

namespace nettest {

// One frame: the header and the payload encoded from table position 0.
std::string Frame(std::uint8_t kind, std::uint8_t subKind, const std::string& payload);
// A message frame carrying the text and its NUL, as the socket classes send messages.
std::string MessageFrame(const std::string& text);
// A stream frame of the bytes.
std::string StreamFrame(const std::string& bytes);
// The 8 bytes of a check-alive (1), its answer (2) or a close request (3).
std::string ControlFrame(std::uint8_t kind);
// A header alone, declaring any length (for broken or hostile peers).
std::string Header(std::uint8_t kind, std::uint8_t subKind, std::uint32_t length);
// The loopback address in network order.
std::uint32_t Loopback();

// Bytes as upper-case hexadecimal text, and back (a trailing odd digit is ignored).
std::string Hex(const std::string& bytes);
std::string Unhex(const std::string& text);

}  // namespace nettest
