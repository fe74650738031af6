// The portable side of the common library: the store text form, the transforms the password
// protection relies on, Base64 and domain names.
#include <gtest/gtest.h>

#include <random>

#include "common/data_encoding.h"
#include "common/store_text.h"

namespace {

TEST(StoreText, RoundTripsAwkwardNamesAndValues)
{
    kcommon::StoreData data;
    data.Set("Setting", "XPos", "-1");
    data.Set("KeepID", "ID", "사용자\\이름");
    data.Set("Odd [section];", "key=with=equals", "line one\nline two\r\n= [x] ;");
    data.Set("Setting", "Empty", "");
    kcommon::StoreData back;
    ASSERT_TRUE(back.Parse(data.Serialize())) << data.Serialize();
    EXPECT_EQ(*back.Find("setting", "xpos"), "-1");
    EXPECT_EQ(*back.Find("KeepID", "ID"), "사용자\\이름");
    EXPECT_EQ(*back.Find("Odd [section];", "key=with=equals"), "line one\nline two\r\n= [x] ;");
    EXPECT_EQ(*back.Find("Setting", "Empty"), "");
    EXPECT_EQ(back.Find("Setting", "Missing"), nullptr);
}

TEST(StoreText, ReadsHandWrittenFiles)
{
    kcommon::StoreData data;
    ASSERT_TRUE(data.Parse("; comment\n\n[Setting]\nMain component pos=10,20\r\n  [Version] \nVersion=1.0\n[setting]\nPos=x\n"));
    EXPECT_EQ(*data.Find("Setting", "Main component pos"), "10,20");
    EXPECT_EQ(*data.Find("SETTING", "Pos"), "x");
    EXPECT_EQ(*data.Find("Version", "Version"), "1.0");
}

TEST(StoreText, RefusesDamagedText)
{
    for (const char* bad : {"Key=before any section\n", "[Setting\nA=1\n", "[Setting]\njust words\n", "[Setting]\n=1\n",
                            "[Setting]\nA=bad\\escape\n", "[Setting]\nA=ends in \\"}) {
        kcommon::StoreData data;
        EXPECT_FALSE(data.Parse(bad)) << bad;
    }
    kcommon::StoreData data;
    EXPECT_FALSE(data.Parse(std::string("[S]\nA=nul\0byte\n", 15)));
    EXPECT_FALSE(data.Parse(std::string(kcommon::kMaxStoreBytes + 1, ';')));
}

// Protection of a password as the option manager stores it: the password, a NUL and four filler
// bytes, keyed transform, plain transform, Base64; and back.
TEST(Transforms, RoundTripEveryPasswordLength)
{
    std::mt19937 random(7);
    for (std::size_t length = 0; length <= 64; ++length) {
        for (int round = 0; round < 8; ++round) {
            std::string password(length, '\0');
            for (char& c : password) c = static_cast<char>(random() & 0xFF);
            std::string buffer = password + std::string(5, '\0');
            auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
            kcommon::EncodeData("3735928559", bytes, buffer.size());
            kcommon::EncodeData(bytes, buffer.size());
            const std::string text = kcommon::EncodeBase64(bytes, buffer.size());
            std::optional<std::string> back = kcommon::DecodeBase64(text);
            ASSERT_TRUE(back);
            auto* backBytes = reinterpret_cast<unsigned char*>(back->data());
            kcommon::DecodeData(backBytes, back->size());
            kcommon::DecodeData("3735928559", backBytes, back->size());
            ASSERT_EQ(*back, password + std::string(5, '\0')) << length;
        }
    }
}

TEST(Transforms, KeyMatters)
{
    std::string a = "secret\0pad!", b = a;
    kcommon::EncodeData("1111", reinterpret_cast<unsigned char*>(a.data()), a.size());
    kcommon::EncodeData("2222", reinterpret_cast<unsigned char*>(b.data()), b.size());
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
    EXPECT_EQ(kcommon::DecodeBase64("Zm9v\r\nYmFy").value_or("?"), "foobar");
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zm=v", "===="})
        EXPECT_FALSE(kcommon::DecodeBase64(bad)) << bad;
}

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
