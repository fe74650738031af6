// The encoded INI reader over real files: lookups, truncation, defaults, the key round trip and
// patterns too long for the search table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "util/ini_encoder.h"

namespace {

namespace fs = std::filesystem;

// Each instance uses a directory under the system temp folder, named after the object's address.
// The directory and everything in it are removed on destruction.
class TempDir {
public:
    TempDir() : m_path(fs::temp_directory_path() / ("kelvara_ini_" + std::to_string(reinterpret_cast<std::uintptr_t>(this))))
    {
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    std::string Write(const char* name, const std::string& bytes) const
    {
        const std::string path = (m_path / name).string();
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Path(const char* name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Exposes the protected search for its own cases.
class SearchProbe : public CIniEncoder {
public:
    // The text's length comes from strlen, so the searched text ends at its first NUL.
    static const char* Find(const char* pattern, const char* text) { return search(pattern, text, int(std::strlen(text))); }
};

// One lookup row: the buffer size handed in, the text expected in out, and the expected return
// value.
struct Lookup {
    const char* section;
    const char* key;
    int outSize;
    std::string value;
    int result;
};

TEST(IniEncoder, LookupsIgnoreCaseAndCutToTheOutSize)
{
    TempDir dir;
    CIniEncoder ini;
    // The last line has no CR LF. The "note" case below shows that it is still read whole.
    ASSERT_EQ(1, ini.IniLoad(dir.Write("a.ini", "[Main]\r\nName=Abc\r\nEmpty=\r\n[Other]\r\nName=Xyz\r\n"
                                                 "Note=[Main] inside a value").c_str()));
    // Size 2 keeps "Ab" and returns 2, and size 0 keeps nothing. A missing key or section copies
    // "dflt" and returns its length 4. "ame" does not match inside "Name" because a key must start
    // a line.
    const Lookup cases[] = {
        {"MAIN", "name", 64, "Abc", 3},
        {"Main", "Name", 2, "Ab", 2},
        {"main", "NAME", 0, "", 0},
        {"Main", "empty", 64, "", 0},
        {"other", "name", 64, "Xyz", 3},
        {"other", "note", 64, "[Main] inside a value", 21},  // the last line got its CR LF on load
        {"Main", "missing", 64, "dflt", 4},
        {"Nowhere", "name", 64, "dflt", 4},
        {"Main", "ame", 64, "dflt", 4},  // a key starts a line
    };
    for (const Lookup& c : cases) {
        char out[80];
        // With out filled with '#', the expected value only matches if the lookup wrote both the
        // text and its terminator.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(c.result, ini.GetPrivateString(c.section, c.key, "dflt", out, c.outSize)) << c.section << "/" << c.key;
        EXPECT_EQ(c.value, std::string(out)) << c.section << "/" << c.key;
    }
}

TEST(IniEncoder, SectionEndsAtTheNextHeaderLine)
{
    CIniEncoder ini;
    const std::string text = "[A]\r\nx=1\r\n[B]\r\ny=2\r\n";
    ASSERT_EQ(1, ini.LoadBytes(text.data(), text.size()));
    char out[16];
    EXPECT_EQ(1, ini.GetPrivateString("A", "x", "-", out, 15));
    // y lies under [B], so the search in A stops at the [B] line and copies the default "-",
    // returning its length 1.
    EXPECT_EQ(1, ini.GetPrivateString("A", "y", "-", out, 15));
    EXPECT_STREQ("-", out);
}

TEST(IniEncoder, NothingLoadedLeavesOutUntouched)
{
    TempDir dir;
    CIniEncoder ini;
    char out[8] = "keep";
    // With nothing loaded, out keeps "keep" and the return is 0, unlike a missing key, which
    // writes the default.
    EXPECT_EQ(0, ini.GetPrivateString("Main", "Name", "dflt", out, 7));
    EXPECT_STREQ("keep", out);
    EXPECT_EQ(0, ini.IniLoad(dir.Path("absent.ini").c_str()));
    EXPECT_EQ(0, ini.GetPrivateString("Main", "Name", "dflt", out, 7));
    EXPECT_EQ(0, ini.Encode(dir.Path("absent.ini").c_str(), dir.Path("b").c_str(), 1));
}

TEST(IniEncoder, EncodeTwiceGivesBackTheSourceAndDecodesIntoTheBuffer)
{
    TempDir dir;
    // The value has bytes above 0x7F. The 300 appended bytes wrap past 255, so every byte value
    // occurs.
    std::string source = "[Main]\r\nName=\xB0\xA1\xB3\xAA\r\n";
    for (int i = 0; i < 300; ++i) source += static_cast<char>(i);
    const std::string plain = dir.Write("plain.ini", source);
    CIniEncoder ini;
    ASSERT_EQ(1, ini.Encode(plain.c_str(), dir.Path("enc").c_str(), 1));
    const std::string encoded = Read(dir.Path("enc"));
    // Encoding keeps the size and changes the bytes. Encoding the result again gives the source
    // back, so one call serves both directions.
    ASSERT_EQ(source.size(), encoded.size());
    EXPECT_NE(source, encoded);
    ASSERT_EQ(1, ini.Encode(dir.Path("enc").c_str(), dir.Path("dec").c_str(), 1));
    EXPECT_EQ(source, Read(dir.Path("dec")));

    char out[16];
    // Encoding to a file leaves nothing loaded, so even an empty default gives 0.
    EXPECT_EQ(0, ini.GetPrivateString("Main", "Name", "", out, 15));  // toFile leaves no buffer
    // With no output path and 0, the decoded bytes load into the reader itself, and the 4-byte
    // value is found.
    ASSERT_EQ(1, ini.Encode(dir.Path("enc").c_str(), nullptr, 0));
    EXPECT_EQ(4, ini.GetPrivateString("Main", "Name", "", out, 15));
    EXPECT_STREQ("\xB0\xA1\xB3\xAA", out);
}

TEST(IniEncoder, CopiesShareOneBufferSafely)
{
    const std::string text = "[S]\r\nk=v\r\n";
    auto* first = new CIniEncoder;
    first->LoadBytes(text.data(), text.size());
    CIniEncoder copy(*first);
    CIniEncoder assigned;
    assigned = *first;
    // The source is deleted before either copy is read, so both copies must keep the loaded text
    // past its owner's end.
    delete first;
    char out[4];
    EXPECT_EQ(1, copy.GetPrivateString("S", "k", "", out, 3));
    EXPECT_EQ(1, assigned.GetPrivateString("S", "k", "", out, 3));
}

TEST(IniEncoder, SearchFoldsAsciiCaseAndRefusesPatternsBeyondTheTable)
{
    const char* text = "abcABCabd\xB0\x61x";
    // An empty pattern matches at the start of the text.
    EXPECT_EQ(text, SearchProbe::Find("", text));
    EXPECT_EQ(text, SearchProbe::Find("ABC", text));
    EXPECT_EQ(text + 6, SearchProbe::Find("AbD", text));
    // 0x41 folds to 0x61 while 0xB0 is compared as it is: the match is at offset 9.
    EXPECT_EQ(text + 9, SearchProbe::Find("\xB0\x41", text));  // byte-wise folding, as the stored files expect
    EXPECT_EQ(nullptr, SearchProbe::Find("abe", text));

    // Patterns of up to 31 bytes are searched; 32 gives null even though the text holds 40
    // matching letters.
    const std::string longest(31, 'q'), tooLong(32, 'q');
    const std::string hay = "xx" + std::string(40, 'Q');
    EXPECT_EQ(hay.c_str() + 2, SearchProbe::Find(longest.c_str(), hay.c_str()));
    EXPECT_EQ(nullptr, SearchProbe::Find(tooLong.c_str(), hay.c_str()));

    // The same limit seen through the lookups: 29-byte sections and 28-byte keys are the longest.
    const std::string section29(29, 's'), key28(28, 'k');
    // In brackets, a 29-byte section name makes a 31-byte pattern. The second section and key are
    // each one byte longer.
    const std::string ini = "[" + section29 + "]\r\n" + key28 + "=found\r\n[" + section29 + "s]\r\n" + key28 + "k=x\r\n";
    CIniEncoder reader;
    reader.LoadBytes(ini.data(), ini.size());
    char out[16];
    // The longest names find "found" (5). The one-byte-longer section or key returns the default
    // "d" (1), although both entries are in the text.
    EXPECT_EQ(5, reader.GetPrivateString(section29.c_str(), key28.c_str(), "d", out, 15));
    EXPECT_EQ(1, reader.GetPrivateString((section29 + "s").c_str(), key28.c_str(), "d", out, 15));
    EXPECT_EQ(1, reader.GetPrivateString(section29.c_str(), (key28 + "k").c_str(), "d", out, 15));
}

}  // namespace
