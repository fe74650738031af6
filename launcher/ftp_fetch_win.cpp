// The patcher's FTP fetch over WinInet.
#include "launcher/ftp_fetch.h"

#include "framework/handle.h"
#include "launcher/patch_codes.h"
#include "launcher/patch_list.h"

namespace launcher {

namespace {

constexpr DWORD kBlockBytes = 2048;

}  // namespace

int FtpFetcher::Connect(const PatchServer& server)
{
    // Closing first means a repeated Connect drops the previous session before any check below can
    // return.
    Close();
    // The range check comes before the cast to INTERNET_PORT, so a port such as 70000 is refused
    // rather than truncated.
    if (server.port <= 0 || server.port > 65535) return kFolderFailed;
    for (const std::string* text : {&server.address, &server.user, &server.password, &server.path})
        if (!IsFtpCommandText(*text)) return kFolderFailed;
    m_session.reset(InternetOpenA("", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!m_session) return kFolderFailed;
    m_connection.reset(InternetConnectA(m_session.get(), server.address.c_str(), static_cast<INTERNET_PORT>(server.port),
                                        server.user.c_str(), server.password.c_str(), INTERNET_SERVICE_FTP,
                                        INTERNET_FLAG_PASSIVE, 0));
    if (!m_connection) return kFolderFailed;
    // Only the extended error, which carries the server's own reply, is tolerated. Any other
    // failure to change folder is kFolderFailed.
    if (!FtpSetCurrentDirectoryA(m_connection.get(), server.path.c_str()) &&
        GetLastError() != ERROR_INTERNET_EXTENDED_ERROR)
        return kFolderFailed;
    return kPatchDone;
}

void FtpFetcher::Close() noexcept
{
    m_connection.reset();
    m_session.reset();
}

int FtpFetcher::Fetch(const std::string& remote, const std::string& local, TransferView& view,
                      const std::function<void()>& opened)
{
    // The size comes from a fresh listing: the size call of some WinInet versions answers 0.
    std::uint64_t total = 0;
    {
        WIN32_FIND_DATAA found{};
        UniqueInternet find(FtpFindFirstFileA(m_connection.get(), remote.c_str(), &found, INTERNET_FLAG_RELOAD, 0));
        if (!find) return kFileNotFound;
        // The do-while counts the first entry even when there is no next one. With several
        // matches, total keeps the size of the last entry listed.
        do total = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        while (InternetFindNextFileA(find.get(), &found));
    }
    // An empty listed size returns kFileEmpty before the remote file is opened or the local one is
    // created.
    if (total < 1) return kFileEmpty;

    UniqueInternet file(FtpOpenFileA(m_connection.get(), remote.c_str(), GENERIC_READ,
                                     FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, 0));
    if (!file) return kFileOpenFailed;
    fw::UniqueFile out(CreateFileA(local.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // This failure also closes the whole connection, so a later Fetch needs Connect again. The
    // other failures keep it open.
    if (!out) {
        file.reset();
        Close();
        return kLocalCreateFailed;
    }
    if (opened) opened();

    int code = kPatchDone;
    std::uint64_t done = 0;
    // The bar is shown at 0 before the first read.
    view.ShowProgress(done, total);
    char block[kBlockBytes];
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(file.get(), block, kBlockBytes, &read)) {
            code = kFileOpenFailed;
            break;
        }
        if (read == 0) break;
        // More than the listing named is as wrong as less, and must not fill the disk.
        if (read > total - done) {
            code = kFileOpenFailed;
            break;
        }
        DWORD written = 0;
        if (!WriteFile(out.get(), block, read, &written, nullptr) || written != read) {
            code = kLocalCreateFailed;
            break;
        }
        done += read;
        view.ShowProgress(done, total);
    }
    // A read of 0 before total is reached, when the server ends early, also counts as a failed
    // transfer.
    if (code == kPatchDone && done != total) code = kFileOpenFailed;
    // Both handles are closed before DeleteFileA: the local file was opened with share mode 0, so
    // deleting it while the handle is still open would fail.
    out.reset();
    file.reset();
    if (code != kPatchDone) DeleteFileA(local.c_str());
    return code;
}

}  // namespace launcher
