// The KSMP wire frame: an 8-byte header (FF 80, kind, sub-kind, 32-bit little-endian payload
// length) followed by the payload, XOR-encoded with the deployment's 475-byte table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ksmp {

constexpr std::size_t kFrameHeaderSize = 8;
constexpr unsigned char kFrameMagic0 = 0xFF;
constexpr unsigned char kFrameMagic1 = 0x80;
constexpr std::size_t kFrameTableSize = 475;

enum FrameKind : std::uint8_t { kKindData = 0, kKindCheckAlive = 1, kKindCheckAliveAnswer = 2, kKindClose = 3 };
enum DataSubKind : std::uint8_t { kSubKindMessage = 0, kSubKindStream = 1 };

// The largest payload a receiver accepts. Senders are not bound by it, but a declared length
// above it is a broken or hostile peer: the frame is refused before anything of it is buffered.
// The protocol library's own socket takes at most 409592 bytes; server answers (a user's whole
// login list) stay far below 4 MiB.
constexpr std::uint32_t kMaxReceivedPayload = 4u * 1024u * 1024u;

// The largest payload a sender appends; longer ones are refused.
constexpr std::uint64_t kMaxSentPayload = 2147483640u - 1u;

struct FrameHeader {
    std::uint8_t kind = 0;
    std::uint8_t subKind = 0;
    std::uint32_t length = 0;
};

// The 475 bytes of the table.
const unsigned char* FrameTable() noexcept;

// XORs the payload with the table, from table position 0; encoding and decoding are the same.
void XorPayload(char* data, std::size_t length) noexcept;

void WriteFrameHeader(char* out, const FrameHeader& header) noexcept;
// False when the first two bytes are not the magic; reads exactly kFrameHeaderSize bytes.
bool ReadFrameHeader(const char* bytes, FrameHeader& out) noexcept;

// Writes one frame, the header and the encoded copy of the payload, to out, which has room for
// kFrameHeaderSize + length bytes; length is at most kMaxSentPayload.
void WriteFrame(char* out, std::uint8_t kind, std::uint8_t subKind, const char* payload, std::size_t length) noexcept;

// Appends one frame: the header and the encoded copy of the payload. False (nothing appended)
// when the payload is too long or memory runs out.
bool AppendFrame(std::string& out, std::uint8_t kind, std::uint8_t subKind, const char* payload,
                 std::size_t length) noexcept;

}  // namespace ksmp
