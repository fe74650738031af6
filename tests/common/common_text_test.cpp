// The portable side of the common library: the store text form, the transforms the password
// protection relies on, Base64 and domain names.
#include <gtest/gtest.h>

#include <random>

#include "common/data_encoding.h"
#include "common/store_text.h"
#include "tests/support/wire_frames.h"

namespace {

using nettest::Hex;

// Serialize has to escape what the text form itself uses (brackets, semicolons, equals signs,
// backslashes and line breaks in section names, keys and values) so that Parse gives back the same
// strings.
TEST(StoreText, RoundTripsAwkwardNamesAndValues)
{
    kcommon::StoreData data;
    data.Set("Setting", "XPos", "-1");
    data.Set("KeepID", "ID", "사용자\\이름");
    data.Set("Odd [section];", "key=with=equals", "line one\nline two\r\n= [x] ;");
    data.Set("Setting", "Empty", "");
    kcommon::StoreData back;
    // The serialized text is printed only if parsing it fails, to show what was produced.
    ASSERT_TRUE(back.Parse(data.Serialize())) << data.Serialize();
    // Section and key are looked up without regard to case: stored as Setting/XPos, found as
    // setting/xpos.
    EXPECT_EQ(*back.Find("setting", "xpos"), "-1");
    EXPECT_EQ(*back.Find("KeepID", "ID"), "사용자\\이름");
    EXPECT_EQ(*back.Find("Odd [section];", "key=with=equals"), "line one\nline two\r\n= [x] ;");
    EXPECT_EQ(*back.Find("Setting", "Empty"), "");
    // An absent key gives a null pointer. An empty value differs: it gives a pointer to an empty
    // string.
    EXPECT_EQ(back.Find("Setting", "Missing"), nullptr);
}

TEST(StoreText, ReadsHandWrittenFiles)
{
    kcommon::StoreData data;
    // Comment and blank lines are skipped, and CR LF ends a line like LF. Spaces around a header
    // are dropped and keys may hold spaces. A second header naming the same section in another
    // case adds to that section.
    ASSERT_TRUE(data.Parse("; comment\n\n[Setting]\nMain component pos=10,20\r\n  [Version] \nVersion=1.0\n[setting]\nPos=x\n"));
    EXPECT_EQ(*data.Find("Setting", "Main component pos"), "10,20");
    EXPECT_EQ(*data.Find("SETTING", "Pos"), "x");
    EXPECT_EQ(*data.Find("Version", "Version"), "1.0");
}

TEST(StoreText, RefusesDamagedText)
{
    // Each text has one damage: a key before any header, an unclosed header, a line with no equals
    // sign, an empty key, an unknown escape, or a backslash at the very end.
    for (const char* bad : {"Key=before any section\n", "[Setting\nA=1\n", "[Setting]\njust words\n", "[Setting]\n=1\n",
                            "[Setting]\nA=bad\\escape\n", "[Setting]\nA=ends in \\"}) {
        kcommon::StoreData data;
        EXPECT_FALSE(data.Parse(bad)) << bad;
    }
    kcommon::StoreData data;
    // The length is given so the string keeps its NUL, and a NUL inside the text makes it refused.
    EXPECT_FALSE(data.Parse(std::string("[S]\nA=nul\0byte\n", 15)));
    // Text one byte over the cap is refused even though every line is a comment.
    EXPECT_FALSE(data.Parse(std::string(kcommon::kMaxStoreBytes + 1, ';')));
}

// Known answers of the transforms: a change of seed, key or rule breaks these, as it would break
// every password already stored or sent.
std::string Encoded(std::string bytes)
{
    // Transforms in place over every byte of the string, so a NUL counted in its size is
    // transformed too.
    kcommon::EncodeData(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

TEST(Transforms, PlainPairKnownAnswers)
{
    const struct {
        std::string plain;
        const char* encoded;
    } known[] = {
        {std::string("demo1234", 9), "20208D10D2BEE33400"},
        {std::string("ab cdef", 8), "1D1D400406F16600"},
        {std::string("a", 2), "6100"},
        // Zero bytes stay zero, a byte before a zero stays as it is, the last byte is transformed.
        {std::string("\0\x01\xFF\0\x07\x08", 6), "00BBFF00A894"},
    };
    // Each known answer is checked both ways: first the hex of the encoding, then decoding back to
    // the plain bytes, trailing NUL included.
    for (const auto& k : known) {
        const std::string encoded = Encoded(k.plain);
        EXPECT_EQ(Hex(encoded), k.encoded) << Hex(k.plain);
        std::string back = encoded;
        kcommon::DecodeData(reinterpret_cast<unsigned char*>(back.data()), back.size());
        EXPECT_EQ(back, k.plain);
    }
}

// The option manager's stored form of a password: the password, a NUL and four filler bytes,
// keyed transform, plain transform, Base64.
TEST(Transforms, StoredOptionPasswordKnownAnswers)
{
    const struct {
        std::string password;
        const char* stored;
    } known[] = {{"demo1234", "d7oLRc2u/QeQQ5m5xw=="}, {"", "m1WnbL4="}};
    for (const auto& k : known) {
        // Five zero bytes follow the password. An empty password gives 5 bytes, which is 8 Base64
        // characters with one pad. The 8-letter password gives 13 bytes, which is 20 characters
        // with two pads.
        std::string buffer = k.password + std::string(5, '\0');
        auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
        kcommon::EncodeData("3735928559", bytes, buffer.size());
        kcommon::EncodeData(bytes, buffer.size());
        EXPECT_EQ(kcommon::EncodeBase64(bytes, buffer.size()), k.stored);
        std::optional<std::string> back = kcommon::DecodeBase64(k.stored);
        ASSERT_TRUE(back);
        auto* backBytes = reinterpret_cast<unsigned char*>(back->data());
        kcommon::DecodeData(backBytes, back->size());
        kcommon::DecodeData("3735928559", backBytes, back->size());
        EXPECT_EQ(*back, k.password + std::string(5, '\0'));
    }
}

// Each decode undoes its encode for any bytes, zeros included, and any length.
TEST(Transforms, EachPairUndoesItselfForAnyBytes)
{
    // A fixed seed makes a failing string the same on every run. Lengths run from 0 to 70, with
    // eight strings each.
    std::mt19937 random(7);
    for (std::size_t length = 0; length <= 70; ++length) {
        for (int round = 0; round < 8; ++round) {
            std::string original(length, '\0');
            // About one byte in three is zero, the case the transforms handle apart.
            for (char& c : original) c = static_cast<char>(random() % 3 == 0 ? 0 : random() & 0xFF);
            std::string data = original;
            auto* bytes = reinterpret_cast<unsigned char*>(data.data());
            kcommon::EncodeData(bytes, data.size());
            kcommon::DecodeData(bytes, data.size());
            ASSERT_EQ(data, original) << Hex(original);
            kcommon::EncodeData("3735928559", bytes, data.size());
            kcommon::DecodeData("3735928559", bytes, data.size());
            ASSERT_EQ(data, original) << Hex(original);
        }
    }
}

TEST(Transforms, KeyMatters)
{
    std::string a = "secret\0pad!", b = a;
    kcommon::EncodeData("1111", reinterpret_cast<unsigned char*>(a.data()), a.size());
    kcommon::EncodeData("2222", reinterpret_cast<unsigned char*>(b.data()), b.size());
    // The same bytes under two keys encode differently, and decoding with the other key does not
    // bring back the text.
    EXPECT_NE(a, b);
    kcommon::DecodeData("2222", reinterpret_cast<unsigned char*>(a.data()), a.size());
    EXPECT_NE(a.substr(0, 6), "secret");
}

TEST(Base64, KnownTextsAndRefusals)
{
    const struct {
        const char* plain;
        const char* encoded;
    } known[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& k : known) {
        EXPECT_EQ(kcommon::EncodeBase64(reinterpret_cast<const unsigned char*>(k.plain), strlen(k.plain)), k.encoded);
        EXPECT_EQ(kcommon::DecodeBase64(k.encoded).value_or("?"), k.plain);
    }
    // Line breaks inside the text are skipped when decoding.
    EXPECT_EQ(kcommon::DecodeBase64("Zm9v\r\nYmFy").value_or("?"), "foobar");
    // These are refused: a length that is no multiple of four, a character outside the alphabet,
    // three pads, data after padding, a pad before data, and padding alone.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zm=v", "===="})
        EXPECT_FALSE(kcommon::DecodeBase64(bad)) << bad;
}

// The scheme is dropped in any case, along with user info before the @, the port, and the path,
// query and fragment. Surrounding spaces and a final dot go too. An address without a scheme is
// taken as a host, IPv6 brackets stay, and an empty host gives an empty string.
TEST(DomainName, HostLowerCasedWithoutUserInfoOrPort)
{
    const struct {
        const char* address;
        const char* domain;
    } cases[] = {
        {"http://www.Example.com/login.html", "www.example.com"},
        {"HTTPS://user:pw@Mail.Example.co.kr:8443/a?b#c", "mail.example.co.kr"},
        {"www.naver.com", "www.naver.com"},
        {"www.naver.com:80", "www.naver.com"},
        {"http://example.com?x=http://other.com", "example.com"},
        {"  http://example.com./ ", "example.com"},
        {"http://[::1]:8080/", "[::1]"},
        {"file:///C:/x.html", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kcommon::DomainName(c.address), c.domain) << c.address;
}

}  // namespace
