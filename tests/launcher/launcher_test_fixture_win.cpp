// The shared part of the launcher's process tests.
#include "launcher_test_fixture.h"

#include <winsock2.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "launcher/install_removal.h"
#include "util/utility_lib.h"

namespace {

constexpr const char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The product's uninstall key: the product GUID in braces, under the uninstall root.
std::string UninstallKey() { return std::string(kUninstallRoot) + "\\{" + launcher::kProductGuid + "}"; }

// The folder of the running test executable, where the probe program is copied from.
std::string TestBinFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path);
    return file.substr(0, file.rfind('\\'));
}

}  // namespace

void LauncherServiceTest::SetUpTestSuite()
{
    static WSADATA data;
    // Winsock is started once, before any test of the suite; data is static so it outlives this
    // call.
    WSAStartup(MAKEWORD(2, 2), &data);
    // What a test printed survives a process that ends abruptly.
    setvbuf(stdout, nullptr, _IONBF, 0);
}

void LauncherServiceTest::SetUp()
{
    // Clearing both registry entries keeps values left by an earlier test from steering this one;
    // TearDown clears them again.
    SetInstalledVersion(nullptr);
    SetUninstallLog(nullptr);
    // A failed start is fatal here, and derived SetUp methods check HasFatalFailure before going
    // on.
    ASSERT_TRUE(service.StartFtp());
    ASSERT_TRUE(service.Start());
}

void LauncherServiceTest::TearDown()
{
    SetInstalledVersion(nullptr);
    SetUninstallLog(nullptr);
}

std::string LauncherServiceTest::Source(const std::string& name, const std::string& bytes)
{
    WriteFileText(service.Source() + "\\" + name, bytes);
    // The file is written through the Windows view of the source folder but returned as its Linux
    // path, the form passed to Publish.
    return service.LinuxSource() + "/" + name;
}

std::string LauncherServiceTest::SourceProbe(const std::string& name)
{
    CopyFileA((TestBinFolder() + "\\command_line_probe.exe").c_str(), (service.Source() + "\\" + name).c_str(), FALSE);
    return service.LinuxSource() + "/" + name;
}

std::string LauncherServiceTest::FtpFile(const std::string& path) const
{
    std::string file = service.FtpRoot() + "\\" + path;
    // "patch/1.0.2/x" becomes root\patch\1.0.2\x.
    for (char& c : file)
        if (c == '/') c = '\\';
    return file;
}

void SetUninstallLog(const char* path)
{
    // Removal deletes the product's whole key under the uninstall root, not just LogFile.
    if (path)
        CUtilityLib::WriteRegistry(HKEY_LOCAL_MACHINE, UninstallKey().c_str(), "LogFile", path);
    else
        CUtilityLib::DeleteRegistryKey(HKEY_LOCAL_MACHINE, kUninstallRoot, (std::string("{") + launcher::kProductGuid + "}").c_str());
}

bool UninstallEntryExists()
{
    char text[MAX_PATH] = {};
    // The entry counts as present only when its LogFile value can be read.
    return CUtilityLib::ReadRegistry(HKEY_LOCAL_MACHINE, UninstallKey().c_str(), "LogFile", text, sizeof text) != 0;
}
