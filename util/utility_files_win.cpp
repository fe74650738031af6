// Folders, shell copy and move, folder deletion, free space and the browser's program path.
#include "util/utility_lib.h"

#include <shellapi.h>

#include <cstring>
#include <string>

#include "framework/handle.h"
#include "util/utility_text.h"

namespace {

// A path in the fixed buffer the shell operation wants: NUL and a second NUL end the list.
// Paths that do not fit are refused rather than cut, so nothing else is ever copied or moved.
struct ShellPath {
    // Zero-initialised, so every accepted path keeps its double terminator: a 259-byte path fills
    // text[0..258] and leaves text[259] and text[260] as NUL.
    char text[zoutil::kMaxPathBytes + 2] = {};
    bool Set(const char* path)
    {
        // A null or empty path is refused, so ShellOperation also gives 0 for an empty
        // destination.
        if (!path || !*path) return false;
        const std::size_t n = strlen(path);
        if (n > zoutil::kMaxPathBytes) return false;
        memcpy(text, path, n);
        return true;
    }
};

// Returns 1 only when the shell call reports success and nothing was cancelled. A refused path, a
// missing plain source or a failed call gives 0.
int ShellOperation(UINT func, const char* source, const char* destination, FILEOP_FLAGS flags, const char* title)
{
    ShellPath from, to;
    if (!from.Set(source) || !to.Set(destination)) return 0;
    // Some shells report a missing source as done; a plain path (no wildcard) is checked first.
    if (!strpbrk(source, "*?") && GetFileAttributesA(source) == INVALID_FILE_ATTRIBUTES) return 0;
    SHFILEOPSTRUCTA op{};
    op.wFunc = func;
    op.pFrom = from.text;
    op.pTo = to.text;
    op.fFlags = flags;
    op.lpszProgressTitle = title;
    // A cancelled operation shows in fAnyOperationsAborted, so that flag is checked as well as the
    // call's result.
    return SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted ? 1 : 0;
}

// No confirmation, folder-creation prompt or error dialog, so a call never waits for the user.
constexpr FILEOP_FLAGS kQuietFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
// The copy with its progress window (0x0710); the download's copy and move ask for the same
// window and for silence, which keeps it hidden (0x0714).
constexpr FILEOP_FLAGS kProgressFlags = kQuietFlags | FOF_SIMPLEPROGRESS;
constexpr FILEOP_FLAGS kSilentFlags = kProgressFlags | FOF_SILENT;

bool FitsPath(const std::string& path) { return !path.empty() && path.size() <= zoutil::kMaxPathBytes; }

}  // namespace

// A null path or one over 259 bytes does nothing. Otherwise each folder along the path is created,
// shortest first.
void CUtilityLib::CreateMultiFolder(const char* path, int includeLast)
{
    if (!path || strlen(path) > zoutil::kMaxPathBytes) return;
    // CreateDirectoryA's failures are ignored, for example a folder that already exists, so the
    // later steps are still tried.
    for (const std::string& folder : zoutil::FolderSteps(path, includeLast != 0)) CreateDirectoryA(folder.c_str(), nullptr);
}

void CUtilityLib::SHCopyFile(const char* source, const char* destination)
{
    ShellOperation(FO_COPY, source, destination, kProgressFlags, "이동중...");
}

// Thread entry of SHCopyFileThread. The block holds the source at offset 0 and the destination at
// offset 260, each NUL-terminated. This function owns the block and frees it.
DWORD WINAPI CUtilityLib::_SHCopyFile(LPVOID block)
{
    char* paths = static_cast<char*>(block);
    SHCopyFile(paths, paths + 260);
    delete[] paths;
    return 0;
}

// Returns at once and reports no result; the copy runs on its own thread.
void CUtilityLib::SHCopyFileThread(const char* source, const char* destination)
{
    if (!source || !destination) return;
    if (strlen(source) > zoutil::kMaxPathBytes || strlen(destination) > zoutil::kMaxPathBytes) return;
    // 520 zeroed bytes in two 260-byte halves. After the length checks above, each half has room
    // for 259 bytes plus the NUL.
    char* block = new char[520]();
    strcpy(block, source);
    strcpy(block + 260, destination);
    fw::UniqueHandle thread(CreateThread(nullptr, 0, &CUtilityLib::_SHCopyFile, block, 0, nullptr));
    // The block passes to the thread only when the thread starts; otherwise it is freed here.
    if (!thread) delete[] block;
}

// HCopyFile and HMoveFile differ only in FO_COPY and FO_MOVE. Both run with the hidden progress
// window and give ShellOperation's 1 or 0.
int CUtilityLib::HCopyFile(const char* source, const char* destination)
{
    return ShellOperation(FO_COPY, source, destination, kSilentFlags,
                          "수신이 완료된 파일을 이동하고 있는 중");
}

int CUtilityLib::HMoveFile(const char* source, const char* destination)
{
    return ShellOperation(FO_MOVE, source, destination, kSilentFlags,
                          "수신이 완료된 파일을 이동하고 있는 중");
}

// Deletes the files directly inside folder, then tries to remove the folder. Subfolders are not
// entered, so DeleteFileA fails on them and RemoveDirectoryA then fails too. The result is 1 once
// the listing opens, whatever those calls return.
int CUtilityLib::SHDeleteDirectory(const std::string& folder)
{
    if (!FitsPath(folder)) return 0;
    std::string base = folder;
    // A closing backslash lets base + "*" list the folder and base + name build each child path,
    // whether or not the caller wrote one.
    if (base.back() != '\\') base += '\\';
    WIN32_FIND_DATAA found{};
    {
        // The inner scope ends the listing before the folder itself is removed.
        fw::UniqueFind listing(FindFirstFileA((base + "*").c_str(), &found));
        // Even an empty folder lists "." and "..", so a failure here means the folder cannot be
        // listed; 0 is returned and nothing is removed.
        if (!listing) return 0;
        do {
            if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0) continue;
            DeleteFileA((base + found.cFileName).c_str());
        } while (FindNextFileA(listing.get(), &found));
    }
    RemoveDirectoryA(base.c_str());
    return 1;
}

// Works depth first: each subfolder is emptied and removed by the recursive call before this
// folder's own RemoveDirectoryA. Only that last call decides the 1 or 0, so any entry left behind
// gives 0.
int CUtilityLib::SHDeleteDirectoryAll(const std::string& folder)
{
    if (!FitsPath(folder)) return 0;
    WIN32_FIND_DATAA found{};
    {
        fw::UniqueFind listing(FindFirstFileA((folder + "\\*.*").c_str(), &found));
        // When the folder cannot be listed, its removal is still tried below.
        if (listing) {
            do {
                if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0) continue;
                const std::string child = folder + "\\" + found.cFileName;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    // A link to a folder is removed as a link, never followed out of the tree.
                    if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                        RemoveDirectoryA(child.c_str());
                    else
                        SHDeleteDirectoryAll(child);
                } else {
                    DeleteFileA(child.c_str());
                }
            } while (FindNextFileA(listing.get(), &found));
        }
    }
    return RemoveDirectoryA(folder.c_str()) ? 1 : 0;
}

long long CUtilityLib::GetFreeDiskSpaceInKB(const char* path)
{
    // Gives -1 for a null or overlong path and for every failed call.
    if (!path || strlen(path) > zoutil::kMaxPathBytes) return -1;
    char full[MAX_PATH + 1] = {};
    const DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
    // A result of zero is a failure. A result not below the buffer size is the length needed, so
    // the path did not fit.
    if (n == 0 || n >= sizeof full) return -1;
    std::string root = full;
    std::size_t end;
    // A network path keeps "\\server\share\". For "\\srv\sh\dir" the backslashes at 5 and 8 give
    // end 9; when no separator follows the share, one is appended.
    if (root.rfind("\\\\", 0) == 0) {
        const std::size_t server = root.find('\\', 2);
        const std::size_t share = server == std::string::npos ? server : root.find('\\', server + 1);
        end = share == std::string::npos ? root.size() : share + 1;
        if (end == root.size() && root.back() != '\\') root += '\\', end = root.size();
    } else {
        // A drive path keeps everything up to its first backslash: "C:\Users\a" becomes "C:\".
        const std::size_t slash = root.find('\\');
        end = slash == std::string::npos ? root.size() : slash + 1;
    }
    root.resize(end);
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free)) return -1;
    // The third value counts all free bytes of the volume, not only those available to the caller.
    // For example, 5368709120 free bytes give 5242880.
    return static_cast<long long>(free.QuadPart / 1024);
}

// Follows three default values under HKEY_CLASSES_ROOT: the class's current version name, that
// version's class id, then the LocalServer32 command of that id. out is left unchanged when any
// read fails.
void CUtilityLib::GetExplorePathName(std::string& out)
{
    char version[257] = {};
    if (!ReadRegistry(HKEY_CLASSES_ROOT, "InternetExplorer.Application\\CurVer", nullptr, version, 257)) return;
    char classId[257] = {};
    if (!ReadRegistry(HKEY_CLASSES_ROOT, (std::string(version) + "\\CLSID").c_str(), nullptr, classId, 257)) return;
    // A successful read can still yield an empty value, so the id is checked before the last key
    // is built.
    if (!*classId) return;
    char server[1024] = {};
    if (ReadRegistry(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + classId + "\\LocalServer32").c_str(), nullptr, server,
                     sizeof server))
        out = server;
}
