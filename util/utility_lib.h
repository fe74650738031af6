// CUtilityLib: the static helpers every program calls for registry values, files and folders,
// addresses, time stamps, the input method's Hangul mode and the registration number check.
// Windows only; the pure parts live in utility_text.h. Paths longer than 259 bytes are refused.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

#include "util/zoutil_api.h"

class ZOUTIL_API CUtilityLib {
public:
    CUtilityLib() = default;

    // Registry: 1 on success, 0 otherwise.
    static int WriteRegistry(HKEY root, const char* subkey, const char* name, const char* text);
    static int WriteRegistry(HKEY root, const char* subkey, const char* name, int number);
    static int ReadRegistry(HKEY root, const char* subkey, const char* name, char* buffer, int size);
    // out = the value read as a decimal number, or defaultValue (result 0) when it cannot be read.
    static int ReadRegistry(HKEY root, const char* subkey, const char* name, int& out, int defaultValue);
    static int DeleteRegistryValue(HKEY root, const char* subkey, const char* name);
    static int DeleteRegistryKey(HKEY root, const char* subkey, const char* name);

    // Files and folders.
    static void CreateMultiFolder(const char* path, int includeLast);
    static void SHCopyFile(const char* source, const char* destination);
    static void SHCopyFileThread(const char* source, const char* destination);
    static int HCopyFile(const char* source, const char* destination);
    static int HMoveFile(const char* source, const char* destination);
    static int SHDeleteDirectory(const std::string& folder);
    static int SHDeleteDirectoryAll(const std::string& folder);
    static long long GetFreeDiskSpaceInKB(const char* path);
    static void GetExplorePathName(std::string& out);

    // Network (IPv4, dotted text). out of GetHostIPByName holds at least 16 bytes.
    static int GetHostIPByName(const char* host, char* out);
    static int GetLocalRealIP(std::string& out);
    static int GetLocalIP(SOCKET socket, std::string& out);
    static int GetPeerIP(SOCKET socket, std::string& out);
    static int SplitUserIPP(const char* text, std::string& address, int& port);

    // Time stamps "YYYY-MM-DD hh:mm:ss". out of AddTime holds at least 20 bytes.
    static int AddTime(char* time, char* out, int hours, int minutes, int seconds);
    // The texts are cut at 19 characters in place.
    static int CheckTime(char* start, char* end, char* now);
    static int CheckTime(char* time, char* now);

    // Input method and identity.
    static void Hangul_On(HWND window);
    static void Hangul_Off(HWND window);
    static int IsValidJuminNo(const std::string& number);

protected:
    static DWORD WINAPI _SHCopyFile(LPVOID block);
};
