// Cutting received bytes into frames: joined and split frames, stream joining, control frames,
// broken peers, the cap on declared payload lengths, and cutting over the caller's buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/ksmp_frame_reader.h"
#include "tests/support/wire_frames.h"

namespace {

using Step = ksmp::FrameReader::Step;

using nettest::Frame;
using nettest::StreamFrame;
// A message frame of exactly these bytes (no NUL added).
std::string Message(const std::string& text) { return Frame(ksmp::kKindData, ksmp::kSubKindMessage, text); }

// One step from the reader with its payload copied out, comparable with ==, so a test can check a
// whole sequence at once.
struct Seen {
    Step step;
    std::string payload;
    bool operator==(const Seen&) const = default;
};

// Calls Next until it needs more bytes, and stops early after BadMagic or TooLong, which end the
// stream here. A null payload becomes "" for control frames. Compact then drops the bytes that
// were used, so Buffered counts only unread ones.
std::vector<Seen> Drain(ksmp::FrameReader& reader)
{
    std::vector<Seen> seen;
    for (;;) {
        const auto frame = reader.Next();
        if (frame.step == Step::NeedMore) break;
        seen.push_back({frame.step, std::string(frame.payload ? frame.payload : "", frame.length)});
        if (frame.step == Step::BadMagic || frame.step == Step::TooLong) break;
    }
    reader.Compact();
    return seen;
}

TEST(FrameReader, TwoFramesInOneReadComeOutInOrder)
{
    ksmp::FrameReader reader;
    // Each payload carries its own NUL, which the reader hands back as part of the bytes sent.
    const std::string wire = Message(std::string("first") + '\0') + Message(std::string("second") + '\0');
    ASSERT_TRUE(reader.Append(wire.data(), wire.size()));
    EXPECT_EQ((std::vector<Seen>{{Step::Message, std::string("first") + '\0'},
                                 {Step::Message, std::string("second") + '\0'}}),
              Drain(reader));
    EXPECT_EQ(0u, reader.Buffered());
}

TEST(FrameReader, FrameSplitAcrossReadsComesOutOnceWhole)
{
    ksmp::FrameReader reader;
    const std::string text(1000, 'x');
    const std::string wire = Message(text);
    // A 1000-byte payload and its 8-byte header make 1008 bytes; none of the first 1007
    // single-byte appends may yield a frame.
    for (std::size_t i = 0; i + 1 < wire.size(); ++i) {
        ASSERT_TRUE(reader.Append(&wire[i], 1));
        ASSERT_TRUE(Drain(reader).empty()) << "after byte " << i;
    }
    reader.Append(&wire.back(), 1);
    EXPECT_EQ((std::vector<Seen>{{Step::Message, text}}), Drain(reader));
}

TEST(FrameReader, ConsecutiveStreamFramesAreJoined)
{
    ksmp::FrameReader reader;
    // The three stream payloads come out as one Stream step of 3 + 500 + 2 = 505 bytes, and the
    // message after them stays separate.
    const std::string wire = StreamFrame("abc") + StreamFrame(std::string(500, 'd')) + StreamFrame("ef") + Message("m");
    reader.Append(wire.data(), wire.size());
    EXPECT_EQ((std::vector<Seen>{{Step::Stream, "abc" + std::string(500, 'd') + "ef"}, {Step::Message, "m"}}),
              Drain(reader));
}

TEST(FrameReader, StreamFrameBeforeAnIncompleteOneIsDeliveredAlone)
{
    ksmp::FrameReader reader;
    const std::string second = StreamFrame("second");
    // The cut keeps the second frame's 8-byte header and 2 of its payload bytes. The finished
    // "first" is delivered now instead of waiting to be joined.
    const std::string wire = StreamFrame("first") + second.substr(0, 10);
    reader.Append(wire.data(), wire.size());
    EXPECT_EQ((std::vector<Seen>{{Step::Stream, "first"}}), Drain(reader));
    reader.Append(second.data() + 10, second.size() - 10);
    EXPECT_EQ((std::vector<Seen>{{Step::Stream, "second"}}), Drain(reader));
}

TEST(FrameReader, ControlFramesAndUnknownSubKinds)
{
    ksmp::FrameReader reader;
    // A data frame of unknown subkind 7 is dropped without a step, and kind 9 yields BadKind;
    // unlike BadMagic, Drain goes on reading after it.
    const std::string wire = Frame(ksmp::kKindCheckAlive, 0, "") + Frame(ksmp::kKindData, 7, "dropped") +
                             Frame(ksmp::kKindCheckAliveAnswer, 0, "") + Frame(ksmp::kKindClose, 0, "") +
                             Frame(9, 0, "");
    reader.Append(wire.data(), wire.size());
    EXPECT_EQ((std::vector<Seen>{{Step::CheckAlive, ""},
                                 {Step::CheckAliveAnswer, ""},
                                 {Step::CloseRequest, ""},
                                 {Step::BadKind, ""}}),
              Drain(reader));
}

TEST(FrameReader, BadMagicStopsTheStream)
{
    ksmp::FrameReader reader;
    // The text's first two bytes are not the magic, so the reader stops after the good frame.
    const std::string wire = Message("ok") + "GET / HTTP/1.0\r\n";
    reader.Append(wire.data(), wire.size());
    EXPECT_EQ((std::vector<Seen>{{Step::Message, "ok"}, {Step::BadMagic, ""}}), Drain(reader));
}

// A peer that declares more than the cap is refused as soon as its header is in, instead of
// being buffered until the declared bytes arrive. Each user has its cap: the socket window the
// default, the protocol socket what its receive buffer holds.
TEST(FrameReader, DeclaredLengthAboveTheCapIsRefusedAtItsHeader)
{
    for (const std::uint32_t cap : {ksmp::kMaxReceivedPayload, 409592u}) {
        const struct {
            std::uint32_t declared;
            Step expected;
        } cases[] = {{cap, Step::NeedMore}, {cap + 1, Step::TooLong}, {0xFFFFFFFFu, Step::TooLong}};
        for (const auto& c : cases) {
            ksmp::FrameReader reader(cap);
            char header[8];
            ksmp::WriteFrameHeader(header, {ksmp::kKindData, ksmp::kSubKindStream, c.declared});
            reader.Append(header, 8);
            reader.Append("some", 4);
            EXPECT_EQ(c.expected, reader.Next().step) << cap << " " << c.declared;
        }
    }
    EXPECT_GE(ksmp::kMaxReceivedPayload, 409592u);
}

// Over a buffer the caller keeps: frames are decoded in place and used says where the next
// begins; an incomplete frame and a broken one take nothing.
TEST(FrameReader, CutsFramesOutOfTheCallersBuffer)
{
    // Cut works on a const reader with a cap of 16 and keeps no bytes of its own.
    const ksmp::FrameReader reader(16);
    std::string bytes = Message("one") + Frame(ksmp::kKindData, 5, "dropped") + StreamFrame("a") + StreamFrame("b") +
                        Frame(ksmp::kKindCheckAlive, 0, "") + Message("incomplete");
    // Dropping the last byte leaves the final message one byte short.
    bytes.pop_back();
    std::vector<Seen> seen;
    std::size_t pos = 0;
    for (;;) {
        // 99 is preset so the test sees that Cut writes used even when it takes nothing.
        std::size_t used = 99;
        const auto frame = reader.Cut(bytes.data() + pos, bytes.size() - pos, used);
        pos += used;
        if (frame.step == Step::NeedMore) {
            EXPECT_EQ(0u, used);
            break;
        }
        // The dropped subkind-5 frame makes no step of its own: the next Cut has already moved
        // past it, and the two stream frames come out joined as "ab".
        seen.push_back({frame.step, std::string(frame.payload ? frame.payload : "", frame.length)});
    }
    EXPECT_EQ((std::vector<Seen>{{Step::Message, "one"}, {Step::Stream, "ab"}, {Step::CheckAlive, ""}}), seen);
    // pos stops where the incomplete message starts: its full size, less the one byte removed, is
    // all that is left.
    EXPECT_EQ(bytes.size() - Message("incomplete").size() + 1, pos);

    // A 17-byte payload is one byte over the cap of 16.
    std::string tooLong = Message(std::string(17, 'x'));
    std::size_t used = 99;
    EXPECT_EQ(Step::TooLong, reader.Cut(tooLong.data(), tooLong.size(), used).step);
    EXPECT_EQ(0u, used);
    std::string garbage = "GET / HTTP/1.0\r\n";
    EXPECT_EQ(Step::BadMagic, reader.Cut(garbage.data(), garbage.size(), used).step);
    EXPECT_EQ(0u, used);
}

TEST(FrameReader, LargestAcceptedFrameIsDelivered)
{
    ksmp::FrameReader reader;
    // A payload of exactly the default cap is delivered, so the cap itself is allowed.
    const std::string payload(ksmp::kMaxReceivedPayload, 'z');
    const std::string wire = Message(payload);
    reader.Append(wire.data(), wire.size());
    const auto frame = reader.Next();
    ASSERT_EQ(Step::Message, frame.step);
    EXPECT_EQ(payload, std::string(frame.payload, frame.length));
}

}  // namespace
