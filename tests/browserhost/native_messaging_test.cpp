// Native messaging frames and the host's JSON: lengths that hold awkward bytes, limits, and JSON
// the browser or a broken peer might send.
#include <gtest/gtest.h>

#include "browserhost/native_messaging.h"
#include "tests/browserhost/byte_stream.h"

namespace {

using browserhost::ReadResult;

// Each case reads until the first result that is not kMessage, so results records the whole
// sequence, including how the stream ended.
TEST(NativeMessaging, ReadsFramesAndStopsAtTheLimitOrABrokenInput)
{
    const std::string ten(10, 'x');  // length 0x0A: a newline byte in the prefix
    // The prefixes are written by FrameMessage itself, so these cases also check that its output
    // reads back.
    const std::string newlines = *browserhost::FrameMessage(ten) + *browserhost::FrameMessage("{}");
    const struct {
        const char* what;
        std::string input;
        std::uint32_t limit;
        std::vector<ReadResult> results;
    } cases[] = {
        {"two frames, the first 10 bytes long", newlines, 1024, {ReadResult::kMessage, ReadResult::kMessage, ReadResult::kEnd}},
        {"empty input", "", 1024, {ReadResult::kEnd}},
        {"exactly the limit", *browserhost::FrameMessage(ten), 10, {ReadResult::kMessage, ReadResult::kEnd}},
        {"one byte over the limit", *browserhost::FrameMessage(ten), 9, {ReadResult::kTooLong}},
        {"a length of 4 GiB - 1", std::string("\xFF\xFF\xFF\xFF", 4), browserhost::kMaxRequestBytes, {ReadResult::kTooLong}},
        {"cut inside the body", browserhost::FrameMessage(ten)->substr(0, 9), 1024, {ReadResult::kTruncated}},
        {"an empty message", std::string(4, '\0'), 1024, {ReadResult::kMessage, ReadResult::kEnd}},
    };
    for (const auto& c : cases) {
        bytetest::ByteStream in(c.input);
        std::vector<ReadResult> results;
        std::string message;
        // The do-while always reads once, so empty input records a single kEnd. message is reused
        // across reads.
        do results.push_back(browserhost::ReadMessage(in.Reader(), message, c.limit));
        while (results.back() == ReadResult::kMessage);
        EXPECT_EQ(results, c.results) << c.what;
    }
    // A fresh stream, read with the default limit, checks the bodies themselves and not only the
    // results.
    bytetest::ByteStream in(newlines);
    std::string message;
    ASSERT_EQ(browserhost::ReadMessage(in.Reader(), message), ReadResult::kMessage);
    EXPECT_EQ(message, ten);
    ASSERT_EQ(browserhost::ReadMessage(in.Reader(), message), ReadResult::kMessage);
    EXPECT_EQ(message, "{}");
}

TEST(NativeMessaging, FramesInLittleEndianWithinTheLimit)
{
    // 0x0102 is 258 bytes, so the prefix is 02 01 00 00, low byte first.
    EXPECT_EQ(*browserhost::FrameMessage(std::string(0x0102, 'a')), std::string("\x02\x01\0\0", 4) + std::string(0x0102, 'a'));
    // A body longer than the given limit gives an empty optional. A body of exactly
    // kMaxAnswerBytes passes with the default limit.
    EXPECT_FALSE(browserhost::FrameMessage(std::string(11, 'a'), 10));
    EXPECT_TRUE(browserhost::FrameMessage(std::string(browserhost::kMaxAnswerBytes, 'a')));
}

TEST(NativeMessaging, ParsesFlatObjectsOnly)
{
    using Members = std::map<std::string, browserhost::JsonValue>;
    // JsonValue's flag is true for string values, whose text is the decoded string. For other
    // scalars it is false, and the text is the raw source, e.g. "-1.5e+3" unchanged.
    const auto str = [](const char* text) { return browserhost::JsonValue{true, text}; };
    const auto raw = [](const char* text) { return browserhost::JsonValue{false, text}; };
    const struct {
        const char* json;
        std::optional<Members> members;
    } cases[] = {
        {R"({"id":12,"origin":"https://a.example"})", Members{{"id", raw("12")}, {"origin", str("https://a.example")}}},
        {" { \"a\" : true , \"b\":null,\"c\":-1.5e+3 } \n",
         Members{{"a", raw("true")}, {"b", raw("null")}, {"c", raw("-1.5e+3")}}},
        {"{}", Members{}},
        {R"({"s":"q\"b\\s\/n\nt\tu\u00e9\uD55C"})", Members{{"s", str("q\"b\\s/n\nt\tu\xC3\xA9\xED\x95\x9C")}}},
        {R"({"s":"\ud83d\ude00"})", Members{{"s", str("\xF0\x9F\x98\x80")}}},
        {R"({"a":"1","a":2})", Members{{"a", raw("2")}}},
        {R"({"a":{"b":1}})", std::nullopt},
        {R"({"a":[1]})", std::nullopt},
        {R"({"a":1} x)", std::nullopt},
        {R"({"a":1,})", std::nullopt},
        {R"({"a":01})", std::nullopt},
        {R"({"a":"\ud83d"})", std::nullopt},
        {R"({"a":"\ude00"})", std::nullopt},
        {R"({"a":"\x"})", std::nullopt},
        {"{\"a\":\"\x01\"}", std::nullopt},
        {"{\"a\":\"\xC0\xAF\"}", std::nullopt},  // an overlong '/'
        {"{\"a\":\"\xED\xA0\x80\"}", std::nullopt},  // a surrogate in UTF-8
        {R"({"a":"open)", std::nullopt},
        {R"("text")", std::nullopt},
        {"", std::nullopt},
    };
    // Comparing optionals checks both that parsing failed when expected and, when it succeeded,
    // every member.
    for (const auto& c : cases) EXPECT_EQ(browserhost::ParseFlatObject(c.json), c.members) << c.json;
}

TEST(NativeMessaging, WritesStringsTheParserAndTheBrowserAccept)
{
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\", R"("q\"b\\")"},
        {std::string("nl\n\x1f\0z", 6), R"("nl\u000a\u001f\u0000z")"},
        {"\xEA\xB9\x80\xEB\xB9\x84\xEB\xB2\x88", "\"\xEA\xB9\x80\xEB\xB9\x84\xEB\xB2\x88\""},
        {"a\xFF" "b\xEA\xB9", "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\""},  // no valid UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(browserhost::JsonString(c.text), c.json);
        const auto back = browserhost::ParseFlatObject("{\"v\":" + c.json + "}");
        ASSERT_TRUE(back) << c.json;
    }
    // The text is built with an explicit length of 6 so that the embedded NUL is kept. This checks
    // that escaping and parsing round-trip it exactly.
    EXPECT_EQ(browserhost::ParseFlatObject("{\"v\":" + browserhost::JsonString(std::string("nl\n\x1f\0z", 6)) + "}")->at("v").text,
              std::string("nl\n\x1f\0z", 6));
}

}  // namespace
