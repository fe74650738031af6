// Store files on disk with atomic replacement.
#include "common/store_file.h"

#include <windows.h>

#include <cstring>

#include "framework/handle.h"

namespace kcommon {

// Only "A"-"Z", digits and "_" are allowed: "SERVER_INFO" passes, but "server_info" and "" are
// refused.
bool IsValidStoreName(const char* name)
{
    if (!name || !*name) return false;
    // Bounded at 65, so a name of more than 64 characters is caught without scanning it to its
    // end.
    const std::size_t n = strnlen(name, 65);
    if (n > 64) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

StoreFileState LoadStoreFile(const std::string& path, StoreData& data)
{
    // Cleared first, so a Missing or Damaged result leaves the caller with an empty store.
    data = StoreData();
    fw::UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        // Only a missing file or folder counts as Missing; any other open error, such as access
        // denied, counts as Damaged, and WritePrivateString then refuses to overwrite the file.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? StoreFileState::Missing
                                                                                : StoreFileState::Damaged;
    }
    LARGE_INTEGER size{};
    // Files over kMaxStoreBytes are refused, which also keeps the later DWORD cast of the size in
    // range.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > static_cast<LONGLONG>(kMaxStoreBytes))
        return StoreFileState::Damaged;
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips the read and parses as an empty store, so it counts as Loaded.
    if (!text.empty() && (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) ||
                          read != text.size()))
        return StoreFileState::Damaged;
    return data.Parse(text) ? StoreFileState::Loaded : StoreFileState::Damaged;
}

bool SaveStoreFile(const std::string& path, const StoreData& data)
{
    const std::string text = data.Serialize();
    // The process id in the temporary name keeps two processes saving the same store from sharing
    // one temporary file.
    const std::string temporary = path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
    {
        fw::UniqueFile file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        DWORD written = 0;
        // The buffers are flushed before the rename, so the file moved into place already holds
        // its bytes on disk.
        const bool ok = WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                        written == text.size() && FlushFileBuffers(file.get());
        if (!ok) {
            // The handle is closed before the delete, since the file was opened with no sharing.
            file.reset();
            DeleteFileA(temporary.c_str());
            return false;
        }
    }
    // When the rename fails, the target keeps its old content and only the temporary file is
    // removed.
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace kcommon
