// The launcher's texts, as its users see them.
#pragma once

namespace launcher {

inline constexpr const char kTextCaption[] = "Kelvara";
inline constexpr const char kTextWindowTitle[] = "Kelvara Patcher";
// This text and kTextClientRunning say the same thing and differ only by the second period at the
// end of the latter. This one is shown when another launcher holds the mutex.
inline constexpr const char kTextLauncherRunning[] = "Kelvara 클라이언트가 이미 실행 중입니다.";
// This one is shown when the container runs but its window cannot be found to bring forward.
inline constexpr const char kTextClientRunning[] = "Kelvara 클라이언트가 이미 실행 중입니다..";
inline constexpr const char kTextSocketInitFailed[] = "Windows 소켓 초기화에 실패하였습니다.";

inline constexpr const char kTextChecking[] = "설치된 클라이언트를 검사합니다.";
inline constexpr const char kTextDamaged[] = "클라이언트가 손상되어 다시 다운로드 합니다.";
inline constexpr const char kTextCheckingValid[] = "클라이언트 검사중...";
// The three network failure texts share their wording and differ only in the bracketed code: N003,
// N004 and N002.
inline constexpr const char kTextNetworkInvalid[] = "네트워크 장애. 네트워크 환경을 점검해 주십시오. [#e-N003]";
inline constexpr const char kTextNetworkValid[] = "네트워크 장애. 네트워크 환경을 점검해 주십시오. [#e-N004]";
inline constexpr const char kTextNetworkAnswer[] = "네트워크 장애. 네트워크 환경을 점검해 주십시오. [#e-N002]";
inline constexpr const char kTextPatchComplete[] = "클라이언트 패치 완료";
inline constexpr const char kTextNoInstallFile[] = "설치 파일을 찾을 수 없습니다.";
// The %d takes an int code, so code 301 shows as "[#e301]". The patch failure text below works the
// same way.
inline constexpr const char kTextDownloadFailed[] = "다운로드 장애 - [#e%d]";
inline constexpr const char kTextPatchFailed[] = "패치 장애 - [#e%d]";

// This text and the next are the ones CloseStatusText returns for a failed connect with errors
// 1100 and 1200.
inline constexpr const char kTextHostNotFound[] = "연결 실패 - 호스트를 찾지 못함";
inline constexpr const char kTextHostNotListening[] = "연결 실패 - 호스트가 Listen 하지 않음";
// This is what CloseStatusText returns for close type 100.
inline constexpr const char kTextClosedByServer[] = "서버에 의해 연결이 끊어 졌습니다.";

inline constexpr const char kTextDownloadingClient[] = "클라이언트 다운로드중...";
inline constexpr const char kTextDownloadingPatchFile[] = "패치파일 다운로드중...";
inline constexpr const char kTextClientDownloaded[] = "클라이언트 다운로드를 완료했습니다.";
inline constexpr const char kTextPatchFileDownloaded[] = "패치파일 다운로드를 완료했습니다.";
// There are two %d placeholders, so the caller must pass two int arguments.
inline constexpr const char kTextPatching[] = "클라이언트 패치중... (%d/%d)";

}  // namespace launcher
