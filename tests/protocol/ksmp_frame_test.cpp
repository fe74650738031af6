// The wire frame as bytes: header layout, payload encoding against the table, close texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/ksmp_close.h"
#include "protocol/ksmp_frame.h"
#include "protocol/ksmp_parser.h"

namespace {

// Gives the bytes as unsigned values so they compare with the hex lists below.
std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(KsmpFrame, MessageFrameCarriesTheTextWithItsNulEncodedFromTablePositionZero)
{
    // The text has 26 characters, and the packet length counts its NUL, so 27.
    CKSMPParser message("ksmp:////cmdline?cmd_r:1=2");
    int length = 0;
    std::unique_ptr<char[]> text(message.newGetPacketData(length));
    ASSERT_EQ(27, length);

    std::string wire;
    ASSERT_TRUE(ksmp::AppendFrame(wire, ksmp::kKindData, ksmp::kSubKindMessage, text.get(), 27));
    ASSERT_EQ(35u, wire.size());
    const std::vector<unsigned char> header(wire.begin(), wire.begin() + 8);
    // The header is 8 bytes: FF 80 as magic, the kind at byte 2, the subkind at byte 3, and the
    // length in little-endian order in bytes 4 to 7, here 27 = 0x1B; 8 + 27 = 35.
    EXPECT_EQ((std::vector<unsigned char>{0xFF, 0x80, 0x00, 0x00, 0x1B, 0x00, 0x00, 0x00}), header);
    // Payload byte i is the text byte XOR table byte i, starting at position 0 of the table.
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(static_cast<unsigned char>(text[i] ^ ksmp::FrameTable()[i]), static_cast<unsigned char>(wire[8 + i]))
            << "byte " << i;

    std::string payload = wire.substr(8);
    // XOR with the same table bytes a second time undoes the first, giving back the text and its
    // NUL.
    ksmp::XorPayload(payload.data(), payload.size());
    EXPECT_EQ(std::string("ksmp:////cmdline?cmd_r:1=2") + '\0', payload);
}

TEST(KsmpFrame, ControlFramesAreBareHeaders)
{
    const struct {
        std::uint8_t kind;
        std::vector<unsigned char> wire;
    } cases[] = {
        {ksmp::kKindCheckAlive, {0xFF, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {ksmp::kKindCheckAliveAnswer, {0xFF, 0x80, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {ksmp::kKindClose, {0xFF, 0x80, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        std::string wire;
        // A control frame accepts a null payload of length 0 and yields only its header, with its
        // kind in byte 2.
        ASSERT_TRUE(ksmp::AppendFrame(wire, c.kind, 0, nullptr, 0));
        EXPECT_EQ(c.wire, Bytes(wire)) << int(c.kind);
    }
}

TEST(KsmpFrame, EachFrameOfAConnectionStartsAtTablePositionZero)
{
    const std::string payload(600, 'a');
    std::string wire;
    ASSERT_TRUE(ksmp::AppendFrame(wire, ksmp::kKindData, ksmp::kSubKindStream, payload.data(), payload.size()));
    ASSERT_TRUE(ksmp::AppendFrame(wire, ksmp::kKindData, ksmp::kSubKindStream, payload.data(), payload.size()));
    ASSERT_EQ(2 * (8 + payload.size()), wire.size());
    // Two frames of the same payload encode to the same bytes, so the table position starts again
    // at each frame and does not carry on between them.
    EXPECT_EQ(wire.substr(0, 608), wire.substr(608));
    EXPECT_EQ(0x01, static_cast<unsigned char>(wire[3]));
    // The stream subkind is 1, and 600 = 0x0258 is stored low byte first as 58 02 00 00.
    EXPECT_EQ((std::vector<unsigned char>{0x58, 0x02, 0x00, 0x00}), Bytes(wire.substr(4, 4)));
}

// The word-wise encoder must agree with byte i ^ table[i mod 475] at every length and offset
// where its blocks and the table's period meet, both in place and where a frame is written,
// which encodes as it copies.
TEST(KsmpFrame, EncodingMatchesTheTableModulo475AtEveryBoundary)
{
    // The lengths sit around 32, around 475 and 950 (the table period and twice it), and around
    // 3800, the first length that is a multiple of both 8 and 475.
    for (std::size_t length : {0u, 1u, 31u, 32u, 33u, 474u, 475u, 476u, 950u, 3799u, 3800u, 3801u, 10007u}) {
        std::string data(length, '\0');
        // The i * 7 + 3 pattern makes neighbouring bytes differ, so an encoding shifted by one
        // position cannot match by chance; the char wraps past 255.
        for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<char>(i * 7 + 3);
        std::string encoded = data;
        ksmp::XorPayload(encoded.data(), encoded.size());
        std::string wire;
        ASSERT_TRUE(ksmp::AppendFrame(wire, ksmp::kKindData, ksmp::kSubKindMessage, data.data(), length));
        ASSERT_EQ(8 + length, wire.size());
        for (std::size_t i = 0; i < length; ++i) {
            const auto expected = static_cast<unsigned char>(data[i] ^ ksmp::FrameTable()[i % 475]);
            ASSERT_EQ(expected, static_cast<unsigned char>(encoded[i])) << "length " << length << " byte " << i;
            ASSERT_EQ(expected, static_cast<unsigned char>(wire[8 + i])) << "frame of " << length << " byte " << i;
        }
    }
}

TEST(KsmpFrame, TableIsCodePage949Text)
{
    // Pairs of a lead byte and a trail byte, or single printable ASCII bytes, to the last byte.
    const unsigned char* t = ksmp::FrameTable();
    std::size_t i = 0;
    while (i < ksmp::kFrameTableSize) {
        // A byte from 0x81 to 0xFE opens a pair and needs a trail byte of at least 0x41 inside the
        // table; any other byte must be printable ASCII, 0x20 to 0x7E.
        if (t[i] >= 0x81 && t[i] <= 0xFE) {
            ASSERT_LT(i + 1, ksmp::kFrameTableSize);
            EXPECT_GE(t[i + 1], 0x41);
            i += 2;
        } else {
            EXPECT_GE(t[i], 0x20);
            EXPECT_LT(t[i], 0x7F);
            i += 1;
        }
    }
    // The walk ends exactly at the size, so no pair runs past the last byte.
    EXPECT_EQ(ksmp::kFrameTableSize, i);
}

TEST(KsmpFrame, HeaderWithoutMagicIsRefused)
{
    // The two magic bytes are there but in the wrong order, which the header reader refuses.
    const char bad[8] = {'\x80', '\xFF', 0, 0, 0, 0, 0, 0};
    ksmp::FrameHeader header;
    EXPECT_FALSE(ksmp::ReadFrameHeader(bad, header));
    const char good[8] = {'\xFF', '\x80', 0, 1, '\x04', '\x03', '\x02', '\x01'};
    ASSERT_TRUE(ksmp::ReadFrameHeader(good, header));
    // Bytes 04 03 02 01 at offsets 4 to 7 read low byte first as 0x01020304, and byte 3 gives the
    // subkind.
    EXPECT_EQ(0x01020304u, header.length);
    EXPECT_EQ(1, header.subKind);
}

TEST(KsmpClose, TypeAndErrorTexts)
{
    EXPECT_EQ("연결이 나에의해 정상적으로 끊겼습니다.", ksmp::CloseTypeString(0));
    EXPECT_EQ("연결이 상대방에의해 정상적으로 끊겼습니다.", ksmp::CloseTypeString(100));
    EXPECT_EQ("호스트에 연결을 실패하였습니다.", ksmp::CloseTypeString(1000));
    EXPECT_EQ("오류로 인하여 소켓이 끊겼습니다.", ksmp::CloseTypeString(2000));
    // A type with no text of its own gets a fixed text that ends with its number in parentheses.
    EXPECT_EQ("알수 없는 Socket Close Type입니다.(7)", ksmp::CloseTypeString(7));

    EXPECT_EQ("연결이 자신에 의하여 끊겼습니다.", ksmp::CloseErrorString(10, ksmp::CloseReporter::kClientSocket));
    EXPECT_EQ("CHECK ALIVE의 응답이 오질 았았습니다.", ksmp::CloseErrorString(2300, ksmp::CloseReporter::kProtocolSocket));
    EXPECT_EQ("잘못된 Packet을 수신하였습니다.", ksmp::CloseErrorString(2500, ksmp::CloseReporter::kClientSocket));
    EXPECT_EQ("기타 알수 없는 오류로 소켓이 끊겼습니다.(10061)", ksmp::CloseErrorString(10061, ksmp::CloseReporter::kClientSocket));
    // 2800 has its own text only for the client socket; the protocol socket falls back to the
    // general text with the code, as it does for 10061.
    EXPECT_EQ("OS가 프로그램을 강제 종료 시켜 종료 되었습니다.(또는 서로 Socket을 CLOSE한 경우에도 발생함)",
              ksmp::CloseErrorString(2800, ksmp::CloseReporter::kClientSocket));
    EXPECT_EQ("기타 알수 없는 오류로 소켓이 끊겼습니다.(2800)", ksmp::CloseErrorString(2800, ksmp::CloseReporter::kProtocolSocket));
}

TEST(KsmpClose, DetailTextsOnlyForKnownPairs)
{
    EXPECT_EQ("연결 끊음 - 내가 끊음", ksmp::CloseDetailString(0, 10));
    EXPECT_EQ("연결 실패 - 호스트가 Listen 하지 않음", ksmp::CloseDetailString(1000, 1200));
    EXPECT_EQ("연결 이후 데이터를 전달하지 않음 - OS가 LOGOUT을 하거나 갑작스레 프로그램이 종료됨.",
              ksmp::CloseDetailString(2000, 2800));
    // Only some (type, error) pairs have a detail text; 20 under type 0, 10 under type 100 and
    // 2500 under type 1000 all give "".
    EXPECT_EQ("", ksmp::CloseDetailString(0, 20));
    EXPECT_EQ("", ksmp::CloseDetailString(100, 10));
    EXPECT_EQ("", ksmp::CloseDetailString(1000, 2500));
}

}  // namespace
