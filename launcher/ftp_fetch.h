// One FTP connection of the patcher and the fetch of one remote file into a local one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "launcher/internet_handle.h"
#include "launcher/patch_transfer.h"

namespace launcher {

class FtpFetcher {
public:
    // Session, passive connection and the server's folder made current: 0 or 300. A folder that
    // is a file (the "210" path) is accepted: the server answers it with an error reply. Fields
    // holding control characters are refused (300): they would smuggle in commands of their own.
    int Connect(const PatchServer& server);
    void Close() noexcept;

    // Fetches remote (in the current folder, or a full path) into local, 2048 bytes at a time.
    // The listed size must arrive whole: a transfer that fails or comes out short or long leaves
    // no local file. Codes 301-304; opened runs once both files are open.
    int Fetch(const std::string& remote, const std::string& local, TransferView& view,
              const std::function<void()>& opened);

private:
    UniqueInternet m_session;
    UniqueInternet m_connection;
};

}  // namespace launcher
