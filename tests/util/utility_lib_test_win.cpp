// CUtilityLib against the real registry, file system, shell, sockets and input method.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/handle.h"
#include "tests/support/import_hook_win.h"
#include "tests/support/message_pump_win.h"
#include "util/utility_lib.h"

namespace {

// Every registry test works under this key below HKEY_CURRENT_USER, and the fixture's TearDown
// removes its parent, so no value outlives a test.
const char* const kKey = "Software\\KelvaraTest\\UtilityLib";

// Builds a folder path in the temp directory from the test's name and the process id, so
// concurrent test processes do not share it, and removes whatever an earlier run left there; it
// does not create the folder.
std::string TempFolder(const char* name)
{
    char base[MAX_PATH];
    // GetTempPathA ends its result with a backslash, so the name can be appended directly.
    GetTempPathA(MAX_PATH, base);
    std::string folder = std::string(base) + "kelvara_util_" + name + "_" + std::to_string(GetCurrentProcessId());
    CUtilityLib::SHDeleteDirectoryAll(folder);
    return folder;
}

// Binary mode keeps every byte, including the embedded NUL that the copy tests write.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class Registry : public ::testing::Test {
protected:
    // Deleting the whole parent tree also removes keys that a failed test left half written.
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KelvaraTest"); }
};

TEST_F(Registry, WritesReadsAndDeletes)
{
    ASSERT_EQ(CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kKey, "Text", "값 하나"), 1);
    ASSERT_EQ(CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kKey, "Number", -42), 1);
    char buffer[64] = {};
    ASSERT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kKey, "Text", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "값 하나");
    int number = 0;
    // The last argument is the default; a successful read replaces it with the stored number.
    EXPECT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kKey, "Number", number, 7), 1);
    EXPECT_EQ(number, -42);
    // Missing value: the default and result 0.
    EXPECT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kKey, "Missing", number, 7), 0);
    EXPECT_EQ(number, 7);
    // A text that is no number reads as 0, still a successful read.
    CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kKey, "Word", "abc");
    EXPECT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kKey, "Word", number, 7), 1);
    EXPECT_EQ(number, 0);

    EXPECT_EQ(CUtilityLib::DeleteRegistryValue(HKEY_CURRENT_USER, kKey, "Text"), 1);
    EXPECT_EQ(CUtilityLib::DeleteRegistryValue(HKEY_CURRENT_USER, kKey, "Text"), 0);
    EXPECT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kKey, "Text", buffer, sizeof buffer), 0);
    // A value in a key that does not exist cannot be deleted, so the result is 0.
    EXPECT_EQ(CUtilityLib::DeleteRegistryValue(HKEY_CURRENT_USER, "Software\\KelvaraTest\\Nowhere", "x"), 0);

    // The key is named by its parent and its own name; once it is gone, reading any of its values
    // fails.
    EXPECT_EQ(CUtilityLib::DeleteRegistryKey(HKEY_CURRENT_USER, "Software\\KelvaraTest", "UtilityLib"), 1);
    EXPECT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kKey, "Number", number, 7), 0);
    // An empty name would name the subkey itself: refused.
    EXPECT_EQ(CUtilityLib::DeleteRegistryKey(HKEY_CURRENT_USER, "Software\\KelvaraTest", ""), 0);
}

TEST_F(Registry, ReadStaysInsideTheBuffer)
{
    const std::string longText(100, 'x');
    ASSERT_EQ(CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kKey, "Long", longText.c_str()), 1);
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    // The 100-character value does not fit a 10-byte buffer: the read reports 0 and writes nothing
    // at index 10 or beyond, which the '#' filler shows.
    EXPECT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kKey, "Long", buffer, 10), 0);
    EXPECT_EQ(buffer[10], '#');
    // A value written without its NUL still comes back terminated.
    fw::UniqueRegKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_WRITE, key.put()), ERROR_SUCCESS);
    RegSetValueExA(key.get(), "Bare", 0, REG_BINARY, reinterpret_cast<const BYTE*>("12345678"), 8);
    memset(buffer, '#', sizeof buffer);
    // Eight stored bytes go into an 8-byte buffer: seven characters fit before the terminator, so
    // "12345678" comes back as "1234567".
    EXPECT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kKey, "Bare", buffer, 8), 1);
    EXPECT_STREQ(buffer, "1234567");
}

TEST(Folders, CreatesEveryStepAndDeletes)
{
    const std::string root = TempFolder("folders");
    // With 0 the last part of the path is taken as a file name and only the folders above it are
    // created; with 1 it is created as a folder too.
    CUtilityLib::CreateMultiFolder((root + "\\a\\b\\c.txt").c_str(), 0);
    EXPECT_TRUE(Exists(root + "\\a\\b"));
    EXPECT_FALSE(Exists(root + "\\a\\b\\c.txt"));
    CUtilityLib::CreateMultiFolder((root + "\\a\\b\\c.txt").c_str(), 1);
    EXPECT_TRUE(GetFileAttributesA((root + "\\a\\b\\c.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    // SHDeleteDirectory removes the files directly inside; a subfolder keeps the folder alive.
    WriteFile(root + "\\a\\b\\f1", "1");
    // The result is 1 even though the folder stays, because the c.txt folder inside it is not
    // removed.
    EXPECT_EQ(CUtilityLib::SHDeleteDirectory(root + "\\a\\b"), 1);
    EXPECT_FALSE(Exists(root + "\\a\\b\\f1"));
    EXPECT_TRUE(Exists(root + "\\a\\b"));
    // Removing the empty subfolder lets the next call delete b itself.
    RemoveDirectoryA((root + "\\a\\b\\c.txt").c_str());
    WriteFile(root + "\\a\\b\\f2", "2");
    // A trailing backslash is accepted.
    EXPECT_EQ(CUtilityLib::SHDeleteDirectory(root + "\\a\\b\\"), 1);
    EXPECT_FALSE(Exists(root + "\\a\\b"));
    EXPECT_EQ(CUtilityLib::SHDeleteDirectory(root + "\\missing"), 0);

    CUtilityLib::CreateMultiFolder((root + "\\x\\y\\z").c_str(), 1);
    WriteFile(root + "\\x\\y\\z\\deep", "d");
    WriteFile(root + "\\x\\top", "t");
    // Unlike SHDeleteDirectory, this removes nested folders and their files along with the root
    // itself; a second call finds nothing and reports 0.
    EXPECT_EQ(CUtilityLib::SHDeleteDirectoryAll(root), 1);
    EXPECT_FALSE(Exists(root));
    EXPECT_EQ(CUtilityLib::SHDeleteDirectoryAll(root), 0);
}

TEST(Files, ShellCopyAndMove)
{
    const std::string root = TempFolder("shell");
    CUtilityLib::CreateMultiFolder(root.c_str(), 1);
    // The embedded NUL checks that the copy keeps bytes past the end of a C string.
    WriteFile(root + "\\src.bin", std::string("a\0b", 3));
    EXPECT_EQ(CUtilityLib::HCopyFile((root + "\\src.bin").c_str(), (root + "\\copy.bin").c_str()), 1);
    EXPECT_EQ(ReadFile(root + "\\copy.bin"), std::string("a\0b", 3));
    // A move over an existing file replaces it without asking.
    WriteFile(root + "\\target.bin", "old");
    EXPECT_EQ(CUtilityLib::HMoveFile((root + "\\copy.bin").c_str(), (root + "\\target.bin").c_str()), 1);
    EXPECT_EQ(ReadFile(root + "\\target.bin"), std::string("a\0b", 3));
    EXPECT_FALSE(Exists(root + "\\copy.bin"));
    // A missing source gives 0.
    EXPECT_EQ(CUtilityLib::HMoveFile((root + "\\none.bin").c_str(), (root + "\\target2.bin").c_str()), 0);

    CUtilityLib::SHCopyFile((root + "\\src.bin").c_str(), (root + "\\progress.bin").c_str());
    EXPECT_TRUE(Exists(root + "\\progress.bin"));
    // The threaded copy returns before the copy is done, so the test pumps messages until the
    // target holds all three bytes.
    CUtilityLib::SHCopyFileThread((root + "\\src.bin").c_str(), (root + "\\thread.bin").c_str());
    EXPECT_TRUE(wintest::PumpUntil([&] { return ReadFile(root + "\\thread.bin") == std::string("a\0b", 3); }))
        << "the copy's thread copied the file whole";
    CUtilityLib::SHDeleteDirectoryAll(root);
}

// What the library asks of the shell, seen through its import of SHFileOperationA.
struct ShellCall {
    // The shell operation code, FO_COPY or FO_MOVE here.
    UINT func;
    FILEOP_FLAGS flags;
    std::string title;
};
// Filled by RecordShellOperation and cleared before each case.
std::vector<ShellCall> g_shellCalls;
// The shell's own SHFileOperationA, taken from the hook, so the recorder can pass each call on and
// the files are still copied or moved.
int(WINAPI* g_systemShellOperation)(LPSHFILEOPSTRUCTA) = nullptr;

int WINAPI RecordShellOperation(LPSHFILEOPSTRUCTA op)
{
    // A null progress title is recorded as an empty string.
    g_shellCalls.push_back({op->wFunc, op->fFlags, op->lpszProgressTitle ? op->lpszProgressTitle : ""});
    return g_systemShellOperation(op);
}

TEST(Files, ShellOperationsAskForTheirUserInterface)
{
    // Replaces the library module's import of SHFileOperationA with the recorder; only calls made
    // through that import are seen.
    wintest::ImportHook hook(GetModuleHandleA("ZoUtil.dll"), "shell32.dll", "SHFileOperationA",
                             reinterpret_cast<void*>(&RecordShellOperation));
    // False when the module or its import cannot be found; the cases would then record nothing.
    ASSERT_TRUE(hook);
    g_systemShellOperation = reinterpret_cast<decltype(g_systemShellOperation)>(hook.Original());
    const std::string root = TempFolder("flags");
    CUtilityLib::CreateMultiFolder(root.c_str(), 1);
    const std::string source = root + "\\src.bin";
    WriteFile(source, "s");
    // No confirmation, no folder prompt, no error dialog (0x0610); the copy with progress adds
    // the simple progress window (0x0100), the download's copy and move silence as well (0x0004).
    struct Case {
        const char* name;
        std::function<void()> run;
        UINT func;
        FILEOP_FLAGS flags;
        const char* title;
    };
    // Order matters: HMoveFile moves the a.bin that HCopyFile made, which is why a.bin is gone at
    // the end. The expected flags follow from the comment above: 0x0610 | 0x0100 | 0x0004 = 0x0714
    // for HCopyFile and HMoveFile, and 0x0610 | 0x0100 = 0x0710 for SHCopyFile.
    const Case cases[] = {
        {"HCopyFile", [&] { CUtilityLib::HCopyFile(source.c_str(), (root + "\\a.bin").c_str()); }, FO_COPY, 0x0714,
         "수신이 완료된 파일을 이동하고 있는 중"},
        {"HMoveFile", [&] { CUtilityLib::HMoveFile((root + "\\a.bin").c_str(), (root + "\\b.bin").c_str()); }, FO_MOVE,
         0x0714, "수신이 완료된 파일을 이동하고 있는 중"},
        {"SHCopyFile", [&] { CUtilityLib::SHCopyFile(source.c_str(), (root + "\\c.bin").c_str()); }, FO_COPY, 0x0710,
         "이동중..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_shellCalls.clear();
        c.run();
        // Each helper must reach the shell exactly once.
        ASSERT_EQ(g_shellCalls.size(), 1u);
        EXPECT_EQ(g_shellCalls[0].func, c.func);
        EXPECT_EQ(g_shellCalls[0].flags, c.flags);
        EXPECT_EQ(g_shellCalls[0].title, c.title);
    }
    EXPECT_TRUE(Exists(root + "\\b.bin") && Exists(root + "\\c.bin") && !Exists(root + "\\a.bin"));
    CUtilityLib::SHDeleteDirectoryAll(root);
}

TEST(Files, PathsBeyondTheFixedBuffersAreRefused)
{
    const std::string root = TempFolder("long");
    CUtilityLib::CreateMultiFolder(root.c_str(), 1);
    WriteFile(root + "\\src.bin", "x");
    // One name of 300 characters already exceeds MAX_PATH (260), so every helper below is expected
    // to refuse the path.
    const std::string tooLong = root + "\\" + std::string(300, 'n');
    EXPECT_EQ(CUtilityLib::HCopyFile((root + "\\src.bin").c_str(), tooLong.c_str()), 0);
    EXPECT_EQ(CUtilityLib::HMoveFile(tooLong.c_str(), (root + "\\dst.bin").c_str()), 0);
    // These calls return nothing; the check that dst.bin never appears covers SHCopyFile.
    CUtilityLib::SHCopyFile(tooLong.c_str(), (root + "\\dst.bin").c_str());
    CUtilityLib::SHCopyFileThread((root + "\\src.bin").c_str(), tooLong.c_str());
    CUtilityLib::CreateMultiFolder((tooLong + "\\sub").c_str(), 1);
    EXPECT_EQ(CUtilityLib::SHDeleteDirectory(tooLong), 0);
    EXPECT_EQ(CUtilityLib::SHDeleteDirectoryAll(tooLong), 0);
    // -1 is the failure result, here for a path that is too long.
    EXPECT_EQ(CUtilityLib::GetFreeDiskSpaceInKB(tooLong.c_str()), -1);
    EXPECT_FALSE(Exists(root + "\\dst.bin"));
    // The root can still be removed whole.
    EXPECT_EQ(CUtilityLib::SHDeleteDirectoryAll(root), 1);
}

TEST(Files, FreeDiskSpace)
{
    const long long kb = CUtilityLib::GetFreeDiskSpaceInKB("C:\\windows\\system32");
    EXPECT_GT(kb, 0);
    // A drive letter with no drive behind it gives -1 as well.
    EXPECT_EQ(CUtilityLib::GetFreeDiskSpaceInKB("Q:\\nothing"), -1);
}

TEST(Files, ExplorerPathLeavesOutAloneWhenNothingIsFound)
{
    // The sentinel shows whether GetExplorePathName wrote anything.
    std::string out = "unchanged";
    CUtilityLib::GetExplorePathName(out);
    // Wine may or may not register the automation class; either way out is a path or untouched.
    EXPECT_TRUE(out == "unchanged" || out.find(".exe") != std::string::npos || out.find(".EXE") != std::string::npos) << out;
}

class Network : public ::testing::Test {
protected:
    // Winsock must be started before any socket or name lookup, and each WSAStartup is paired with
    // WSACleanup.
    void SetUp() override { ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &m_data), 0); }
    void TearDown() override { WSACleanup(); }
    WSADATA m_data{};
};

TEST_F(Network, HostLookupAndAddresses)
{
    char out[64] = {};
    // A dotted address comes back as itself, and a name is resolved to its IPv4 address.
    EXPECT_EQ(CUtilityLib::GetHostIPByName("127.0.0.1", out), 1);
    EXPECT_STREQ(out, "127.0.0.1");
    EXPECT_EQ(CUtilityLib::GetHostIPByName("localhost", out), 1);
    EXPECT_STREQ(out, "127.0.0.1");
    EXPECT_EQ(CUtilityLib::GetHostIPByName("no-such-host.invalid", out), 0);
    const std::string dots(40, '1');
    // A name of forty digits is not resolved: the result is 0.
    EXPECT_EQ(CUtilityLib::GetHostIPByName(dots.c_str(), out), 0);

    // Which address the machine has is not known here (the choice among a list is tested with
    // the pure helpers); whatever it has, the result says whether the reported one qualifies.
    std::string real;
    const int found = CUtilityLib::GetLocalRealIP(real);
    // This is the same rule as PickRealAddress: not empty, and starting with neither "127" nor
    // "192"; rfind(prefix, 0) == 0 is a prefix test.
    const bool qualifies = !real.empty() && real.rfind("127", 0) != 0 && real.rfind("192", 0) != 0;
    EXPECT_EQ(found == 1, qualifies) << real;

    fw::UniqueSocket listener(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose a free port, and getsockname reads the chosen port back so
    // that connect targets it.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener.get(), 1), 0);
    int size = sizeof address;
    getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
    fw::UniqueSocket client(socket(AF_INET, SOCK_STREAM, 0));
    // The listen backlog completes the connection without an accept call.
    ASSERT_EQ(connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::string local, peer;
    EXPECT_EQ(CUtilityLib::GetLocalIP(client.get(), local), 1);
    EXPECT_EQ(CUtilityLib::GetPeerIP(client.get(), peer), 1);
    EXPECT_EQ(local, "127.0.0.1");
    EXPECT_EQ(peer, "127.0.0.1");
    fw::UniqueSocket unconnected(socket(AF_INET, SOCK_STREAM, 0));
    // A socket that never connected has no peer, so the result is 0.
    EXPECT_EQ(CUtilityLib::GetPeerIP(unconnected.get(), peer), 0);
}

TEST(TimeStamps, CutInPlaceAndAdd)
{
    // CheckTime cuts start in place after its 19-character stamp, dropping " trailing"; 2 is the
    // result when now lies between start and end.
    char start[] = "2004-01-01 00:00:00 trailing";
    char end[] = "2004-12-31 00:00:00";
    char now[] = "2004-06-01 00:00:00";
    EXPECT_EQ(CUtilityLib::CheckTime(start, end, now), 2);
    EXPECT_STREQ(start, "2004-01-01 00:00:00");
    char shortText[] = "2004";
    // A stamp shorter than 19 characters gives 0.
    EXPECT_EQ(CUtilityLib::CheckTime(shortText, now), 0);
    char out[20] = {};
    char time[] = "2004-02-28 23:30:00";
    // The 19 characters and the NUL fill the 20-byte buffer.
    EXPECT_EQ(CUtilityLib::AddTime(time, out, 1, 0, 0), 1);
    EXPECT_STREQ(out, "2004-02-29 00:30:00");
    char longer[] = "2004-02-28 23:30:00X";
    // Input one character longer than a stamp is refused with 0.
    EXPECT_EQ(CUtilityLib::AddTime(longer, out, 1, 0, 0), 0);
    std::string address;
    int port = 0;
    // These only check that the wrappers reach the pure helpers; the helpers' own cases are tested
    // elsewhere.
    EXPECT_EQ(CUtilityLib::SplitUserIPP("10.0.0.1:8080", address, port), 1);
    EXPECT_EQ(CUtilityLib::IsValidJuminNo("800101-1234560"), 1);
}

TEST(InputMethod, HangulModeSwitches)
{
    // Without WS_VISIBLE the edit window is never shown; it only supplies an input context.
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    auto mode = [&] {
        HIMC context = ImmGetContext(edit);
        DWORD conversion = 0, sentence = 0;
        // Without an input context the mode reads as 0; the context is released after each read.
        if (context) ImmGetConversionStatus(context, &conversion, &sentence), ImmReleaseContext(edit, context);
        return conversion;
    };
    CUtilityLib::Hangul_On(edit);
    EXPECT_TRUE(mode() & IME_CMODE_NATIVE);
    // Hangul_On sets the native-mode bit without the katakana bit.
    EXPECT_FALSE(mode() & IME_CMODE_KATAKANA);
    CUtilityLib::Hangul_Off(edit);
    EXPECT_FALSE(mode() & IME_CMODE_NATIVE);
    // The call gets a null window; the test only requires it to return.
    CUtilityLib::Hangul_On(nullptr);
    DestroyWindow(edit);
}

}  // namespace
