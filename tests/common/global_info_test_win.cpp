// theGlobal against real files, windows and processes: stores in a private user folder over the
// installation's copies, atomic saving under a writer that is killed, directories, servers,
// translucency, the exported transforms and the hook.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "common/global_info.h"
#include "common/hook_class.h"
#include "common/store_file.h"
#include "framework/handle.h"
#include "tests/support/message_pump_win.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode keeps each line feed as written, so the test controls the exact bytes on disk.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Each test gets its own folder under the temporary directory, named by process id and test name,
// and KELVARA_USERDATA points at it. The tests expect theGlobal's user copies of the stores to
// land there, at the paths File builds.
class Stores : public ::testing::Test {
protected:
    void SetUp() override
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        m_folder = std::string(base) + "kelvara_stores_" + std::to_string(GetCurrentProcessId()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Cleaning first removes what an earlier run with the same process id and test may have
        // left.
        Clean();
        SetEnvironmentVariableA("KELVARA_USERDATA", m_folder.c_str());
    }
    void TearDown() override
    {
        Clean();
        // A null value deletes the variable, so tests outside this fixture see no user folder.
        SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
    }
    // Deletes the files directly inside the folder, then the folder itself. The search handle is
    // closed first so it does not hold the directory open.
    void Clean()
    {
        WIN32_FIND_DATAA found;
        fw::UniqueFind listing(FindFirstFileA((m_folder + "\\*").c_str(), &found));
        if (listing) {
            do DeleteFileA((m_folder + "\\" + found.cFileName).c_str());
            while (FindNextFileA(listing.get(), &found));
        }
        listing.reset();
        RemoveDirectoryA(m_folder.c_str());
    }
    std::string File(const char* store) const { return m_folder + "\\" + store + ".ini"; }
    std::string m_folder;
};

TEST_F(Stores, EachStoreKeepsItsOwnSectionsAndKeys)
{
    // Out starts as x so the check shows that a missing key overwrites it with the default. With
    // no file yet, the read still reports success.
    std::string out = "x";
    EXPECT_TRUE(theGlobal.GetPrivateString("Setting", "XPos", "", out, "USER_SETTING_OPTION_INFO"));
    EXPECT_EQ(out, "");
    EXPECT_EQ(theGlobal.GetPrivateInt("Setting", "XPos", -1, "USER_SETTING_OPTION_INFO"), -1);

    ASSERT_TRUE(theGlobal.WritePrivateInt("Setting", "XPos", 120, "USER_SETTING_OPTION_INFO"));
    ASSERT_TRUE(theGlobal.WritePrivateString("KeepID", "ID", "홍길동", "USER_SETTING_OPTION_INFO"));
    // The same section and key in another store is a separate value.
    ASSERT_TRUE(theGlobal.WritePrivateString("Setting", "XPos", "other store", "USER_SETTING_KELVARACOMP_INFO"));
    EXPECT_TRUE(theGlobal.GetPrivateString("Setting", "XPos", "", out, "USER_SETTING_OPTION_INFO"));
    EXPECT_EQ(out, "120");
    EXPECT_EQ(theGlobal.GetPrivateInt("setting", "xpos", -1, "USER_SETTING_OPTION_INFO"), 120);
    theGlobal.GetPrivateString("KeepID", "ID", "", out, "USER_SETTING_OPTION_INFO");
    EXPECT_EQ(out, "홍길동");
    theGlobal.GetPrivateString("Setting", "XPos", "", out, "USER_SETTING_KELVARACOMP_INFO");
    EXPECT_EQ(out, "other store");
    // Text that is no number reads as 0.
    theGlobal.WritePrivateString("Setting", "YPos", "abc", "USER_SETTING_OPTION_INFO");
    EXPECT_EQ(theGlobal.GetPrivateInt("Setting", "YPos", -1, "USER_SETTING_OPTION_INFO"), 0);
    // Store names become file names: anything that could leave the folder is refused.
    for (const char* bad : {static_cast<const char*>(""), "..\\X", "A/B", "lower", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(theGlobal.WritePrivateString("S", "K", "v", bad));
        EXPECT_FALSE(theGlobal.GetPrivateString("S", "K", "", out, bad));
    }
}

TEST_F(Stores, UserCopyOverridesTheInstallation)
{
    // The build ships the installation's stores in bin\Config beside the library.
    std::string version;
    // Nothing has been written in this test's folder yet, so these values come from the
    // installation's copies.
    ASSERT_TRUE(theGlobal.GetPrivateString("Version", "Version", "", version, "CONTAINER_DEFAULT_INFO"));
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(theGlobal.GetPrivateInt("Component Info.", "Count", -1, "USER_SETTING_COMPONENT_INFO"), 1);
    std::string tip;
    theGlobal.GetPrivateString("TIP", "INDEX0", "", tip, "KELVARA_INFO_TIP");
    EXPECT_NE(tip.find("트레이"), std::string::npos);
    // After the user copy gains another key of the section, Count still reads the installation's
    // 1. It reads 3 only once it is written in the user copy.
    ASSERT_TRUE(theGlobal.WritePrivateString("Component Info.", "Component0", "KelvaraComp.dll,1", "USER_SETTING_COMPONENT_INFO"));
    EXPECT_EQ(theGlobal.GetPrivateInt("Component Info.", "Count", -1, "USER_SETTING_COMPONENT_INFO"), 1);
    ASSERT_TRUE(theGlobal.WritePrivateInt("Component Info.", "Count", 3, "USER_SETTING_COMPONENT_INFO"));
    EXPECT_EQ(theGlobal.GetPrivateInt("Component Info.", "Count", -1, "USER_SETTING_COMPONENT_INFO"), 3);
}

// Writing a value the file already holds (names in any case) leaves the file alone: a save waits
// for the disk. Another value, key or section is written.
TEST_F(Stores, ValueAlreadyHeldIsNotWrittenAgain)
{
    const char* store = "USER_SETTING_KELVARACOMP_INFO";
    ASSERT_TRUE(theGlobal.WritePrivateInt("CompUserSize", "CX", 200, store));
    // Gives the last-write time of the store file as one 64-bit number.
    const auto stamp = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(File(store).c_str(), GetFileExInfoStandard, &data);
        return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    };
    // Moving the write time far back makes any rewrite show as a new stamp, however close in time
    // it comes to the last one.
    const auto backdate = [&] {
        fw::UniqueFile file(CreateFileA(File(store).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        const FILETIME old{0, 0x01000000};  // 1601 and a little
        ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &old));
    };
    backdate();
    const ULONGLONG old = stamp();
    // The same value is written again, once as a number and once as text under names in another
    // case.
    EXPECT_TRUE(theGlobal.WritePrivateInt("CompUserSize", "CX", 200, store));
    EXPECT_TRUE(theGlobal.WritePrivateString("compusersize", "cx", "200", store));
    EXPECT_EQ(stamp(), old);

    const struct {
        const char* section;
        const char* key;
        const char* value;
    } changes[] = {{"CompUserSize", "CX", "201"}, {"CompUserSize", "CY", "201"}, {"Other", "CX", "201"}};
    for (const auto& c : changes) {
        backdate();
        EXPECT_TRUE(theGlobal.WritePrivateString(c.section, c.key, c.value, store)) << c.section << c.key;
        EXPECT_NE(stamp(), old) << c.section << c.key;
        // Each change (a new value, a new key or a new section) rewrites the file and reads back
        // as 201.
        EXPECT_EQ(theGlobal.GetPrivateInt(c.section, c.key, -1, store), 201) << c.section << c.key;
    }
}

TEST_F(Stores, DamagedFileIsReportedAndNeverOverwritten)
{
    // The folder is created by hand because nothing has been saved in it yet.
    CreateDirectoryA(m_folder.c_str(), nullptr);
    const std::string damaged = "[Setting]\nXPos=5\nthis line is not a key\n";
    WriteAll(File("USER_SETTING_OPTION_INFO"), damaged);
    std::string out = "x";
    // A damaged file fails the read, and out gets the default instead of keeping its x or taking
    // the 5 the file holds.
    EXPECT_FALSE(theGlobal.GetPrivateString("Setting", "XPos", "", out, "USER_SETTING_OPTION_INFO"));
    EXPECT_EQ(out, "");
    EXPECT_EQ(theGlobal.GetPrivateInt("Setting", "XPos", -1, "USER_SETTING_OPTION_INFO"), -1);
    // Writes are refused, and the check below shows the damaged bytes are untouched.
    EXPECT_FALSE(theGlobal.WritePrivateInt("Setting", "YPos", 1, "USER_SETTING_OPTION_INFO"));
    EXPECT_EQ(ReadAll(File("USER_SETTING_OPTION_INFO")), damaged);
}

// A writer process saving two different contents in turn, killed at an arbitrary moment, leaves
// a file that holds one of them whole.
TEST_F(Stores, KilledWriterLeavesOldOrNewFile)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string writer(exe);
    // store_writer.exe is expected beside the test executable.
    writer = writer.substr(0, writer.rfind('\\')) + "\\store_writer.exe";
    CreateDirectoryA(m_folder.c_str(), nullptr);
    const std::string path = File("USER_SETTING_KELVARACOMP_INFO");
    for (int round = 0; round < 6; ++round) {
        std::string command = "\"" + writer + "\" \"" + path + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        fw::UniqueHandle process(pi.hProcess), thread(pi.hThread);
        // Once it has saved (it signals through the file's existence), let it save a few times more
        // and kill it: the moment moves from round to round, so the kill lands in different steps.
        wintest::WaitUntil([&] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; },
                           std::chrono::seconds(2));
        // Over the six rounds, the wait after the first save is 20, 57, 94, 131, 168 and 205 ms.
        Sleep(20 + round * 37);
        TerminateProcess(process.get(), 1);
        // Waits for the process to end so its handles are gone before the file is read.
        WaitForSingleObject(process.get(), 5000);
        kcommon::StoreData data;
        ASSERT_EQ(kcommon::LoadStoreFile(path, data), kcommon::StoreFileState::Loaded) << round;
        const std::string* mark = data.Find("Big", "Mark");
        ASSERT_NE(mark, nullptr);
        const std::string* fill = data.Find("Big", "Fill");
        ASSERT_NE(fill, nullptr);
        // Mark tells which content was saved. A Fill of 200000 copies of that letter shows the
        // file holds that content whole, not a mix of both.
        EXPECT_EQ(*fill, std::string(200000, (*mark)[0])) << round;
    }
}

// Directory names are matched without regard to case. MODULE is the folder holding
// KelvaraCommon.dll, with no trailing backslash, and Images lies directly below it. TEMP is not a
// known name.
TEST(Directories, ModuleImagesAndServers)
{
    std::string module, images;
    ASSERT_TRUE(theGlobal.GetDirectory("MODULE", module));
    ASSERT_TRUE(theGlobal.GetDirectory("images", images));
    EXPECT_NE(module.back(), '\\');
    EXPECT_EQ(images, module + "\\Images");
    EXPECT_NE(GetFileAttributesA((module + "\\KelvaraCommon.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    std::string other;
    EXPECT_FALSE(theGlobal.GetDirectory("TEMP", other));

    std::string host;
    std::uint16_t port = 0;
    // LOGIN_SVR must resolve to a host and a nonzero port, and an unknown server name gives false.
    ASSERT_TRUE(theGlobal.GetServerInfo("LOGIN_SVR", host, port));
    EXPECT_FALSE(host.empty());
    EXPECT_NE(port, 0);
    EXPECT_FALSE(theGlobal.GetServerInfo("NO_SUCH_SVR", host, port));
}

TEST(Transparency, LayeredOpacityAndBack)
{
    HWND window = CreateWindowExA(0, "STATIC", "t", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Opacity is a percentage: 70 becomes alpha 70 * 255 / 100 = 178 in integer arithmetic.
    ASSERT_TRUE(theGlobal.SetTransparent(window, 70));
    EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 70 * 255 / 100);
    // 100 percent removes the layered style instead of setting full alpha.
    EXPECT_TRUE(theGlobal.SetTransparent(window, 100));
    EXPECT_FALSE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    DestroyWindow(window);
    // A destroyed window is refused.
    EXPECT_FALSE(theGlobal.SetTransparent(window, 70));
}

TEST(ExportedTransforms, BuffersBelongToTheCaller)
{
    // The buffer holds nine bytes with a NUL inside, so the exported functions must work by length
    // and not by the terminator.
    char data[] = "pass\0word";
    theGlobal.EncodingData("1234", data, 9);
    theGlobal.EncodingData(data, 9);
    char* text = theGlobal.newEncodeBase64(data, 9);
    ASSERT_NE(text, nullptr);
    int length = 0;
    char* back = theGlobal.newDecodingBase64(text, static_cast<int>(strlen(text)), length);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(length, 9);
    // Decoding undoes the transforms in reverse order: plain first, then keyed.
    theGlobal.DecodingData(back, length);
    theGlobal.DecodingData("1234", back, length);
    EXPECT_EQ(std::string(back, 9), std::string("pass\0word", 9));
    // Both returned buffers are allocated by the library with new[] and freed here by the caller.
    delete[] text;
    delete[] back;
    // Text that is not Base64 gives null and sets length to 0.
    EXPECT_EQ(theGlobal.newDecodingBase64("*bad", 4, length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(theGlobal.GetDomainName("http://ID@WWW.Daum.net:80/x"), "www.daum.net");
}

TEST(Hook, EndOfSessionClosesTheWindow)
{
    HWND window = CreateWindowExA(0, "STATIC", "h", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(CHookClass::StartHook(window));
    // Starting again on the same window still succeeds.
    EXPECT_TRUE(CHookClass::StartHook(window));
    EXPECT_EQ(CHookClass::HookedWindow(), window);
    // WM_ENDSESSION with FALSE, meaning the session is not ending, leaves the window. With TRUE,
    // the hook closes it.
    SendMessageA(window, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(IsWindow(window));
    SendMessageA(window, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(IsWindow(window));
    CHookClass::StopHook();
    EXPECT_FALSE(CHookClass::IsHooked());
    // A second stop is allowed, and a null window cannot be hooked.
    CHookClass::StopHook();
    EXPECT_FALSE(CHookClass::StartHook(nullptr));
}

}  // namespace
