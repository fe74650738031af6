// The codes a download or a patch ends with (0 = done), as the patcher shows them after its
// "다운로드 장애" or "패치 장애" text.
#pragma once

namespace launcher {

enum PatchCode : int {
    kPatchDone = 0,
    kFolderFailed = 300,       // the server's folder cannot be made current
    kFileEmpty = 301,          // the setup file or the patch list has no bytes
    kFileNotFound = 302,
    kFileOpenFailed = 303,     // cannot be opened, or the transfer broke off or came out short
    kLocalCreateFailed = 304,  // the local copy cannot be created or written
    kListReopenFailed = 305,
    kNoVersionLine = 306,
    kNoCountLine = 307,
    kEntryNoTab = 308,         // an entry without a TAB, or whose remote name is no plain name
    kEntryNoLineEnd = 309,     // an entry without a line end, or whose target leaves the installation
    kMoveFailed = 310,
    kPatchFileEmpty = 401,
    kPatchFileNotFound = 402,
    kPatchFileOpenFailed = 403,
    kPatchLocalCreateFailed = 404,
};

// The patch-file twin of a transfer code of the setup file or the list (301-304 -> 401-404).
constexpr int PatchFileCode(int transferCode) { return transferCode >= 301 && transferCode <= 304 ? transferCode + 100 : transferCode; }

}  // namespace launcher
