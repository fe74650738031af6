// The full client download and the patch: fetch, check, move into place, record the version.
#include "launcher/patch_transfer.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "framework/cp949.h"
#include "launcher/ftp_fetch.h"
#include "launcher/launcher_texts.h"
#include "launcher/patch_codes.h"
#include "launcher/patch_list.h"
#include "util/utility_lib.h"

namespace launcher {

namespace {

constexpr const char kListName[] = "KelvaraPatchList.inf";
// A patch list is a few lines per file; anything far larger is no list.
constexpr std::streamsize kMaxListBytes = 1 << 20;

bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && static_cast<std::streamsize>(text.size()) <= kMaxListBytes;
}

}  // namespace

int DownloadClient(const PatchServer& server, const LauncherFolders& folders, TransferView& view)
{
    FtpFetcher ftp;
    if (int code = ftp.Connect(server)) return code;

    // The name becomes a file of the download folder: a name that climbs out of it is refused.
    const std::string name(DownloadName(server.path));
    if (!IsPlainFileName(name)) return kLocalCreateFailed;
    const std::string local = folders.download + "\\" + name;
    const bool setup = IsSetupDownload(local);

    const int code = ftp.Fetch(server.path, local, view, [&] {
        view.EnableButton(false);
        view.SetStatus(setup ? kTextDownloadingClient : kTextDownloadingPatchFile);
    });
    if (code) return code;
    ftp.Close();
    view.SetStatus(setup ? kTextClientDownloaded : kTextPatchFileDownloaded);

    // A launcher update stays in the download folder; the container takes it over when it ends.
    if (setup)
        view.RunSetup(local);
    else
        view.StartContainer();
    return kPatchDone;
}

int PatchClient(const PatchServer& server, const LauncherFolders& folders, TransferView& view)
{
    FtpFetcher ftp;
    if (int code = ftp.Connect(server)) return code;

    const std::string listPath = folders.download + "\\" + kListName;
    view.EnableButton(false);
    if (int code = ftp.Fetch(RemoteListPath(server.path), listPath, view, nullptr)) return code;

    std::string text;
    if (!ReadWholeFile(listPath, text)) return kListReopenFailed;
    PatchListReader list(text);
    if (int code = list.ReadHeader()) return code;

    for (int i = 1; i <= list.Count(); ++i) {
        std::string remote, target;
        if (int code = list.NextEntry(folders.install, remote, target)) return code;
        view.ShowProgress(0, 0);  // the bar of the file before is not this file's
        view.SetStatus(fw::Format(kTextPatching, i, list.Count()));
        const std::string local = folders.download + "\\" + remote;
        if (int code = ftp.Fetch(remote, local, view, nullptr)) return PatchFileCode(code);
        CUtilityLib::CreateMultiFolder(target.substr(0, target.rfind('\\')).c_str(), 1);
        if (!CUtilityLib::HMoveFile(local.c_str(), target.c_str())) return kMoveFailed;
    }

    ftp.Close();
    DeleteFileA(listPath.c_str());
    // Written last: until here the next start asks for the same patch.
    CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kVersionKey, kVersionValue, list.Version().c_str());
    view.StartContainer();
    return kPatchDone;
}

}  // namespace launcher
