// Texts of the close types and close errors.
#include "protocol/ksmp_close.h"

#include "framework/cp949.h"

namespace ksmp {

// Only the four CloseType values have a fixed text; any other number gets the unknown-type text
// with the number formatted in through %d, so a caller always gets a non-empty string.
std::string CloseTypeString(int type)
{
    switch (type) {
    case kCloseByThisSide: return "연결이 나에의해 정상적으로 끊겼습니다.";
    case kCloseByPeer: return "연결이 상대방에의해 정상적으로 끊겼습니다.";
    case kCloseConnectFailed: return "호스트에 연결을 실패하였습니다.";
    case kCloseByError: return "오류로 인하여 소켓이 끊겼습니다.";
    default: return fw::Format("알수 없는 Socket Close Type입니다.(%d)", type);
    }
}

// Each known error has one text for both reporters except kErrorEndedWithoutClose, which only the
// client socket words itself; for the protocol socket it falls to the shared text below, as does
// any number ChooseCloseReport passes on unchanged.
std::string CloseErrorString(int error, CloseReporter reporter)
{
    switch (error) {
    case kErrorThisSideClosed: return "연결이 자신에 의하여 끊겼습니다.";
    case kErrorOwnerDestroyed: return "윈도우가 파괴되기 위하여 소켓을 끊었습니다.";
    case kErrorPeerClosed: return "상대방이 연결을 끊었습니다.";
    case kErrorHostNotFound: return "연결하려는 호스트가 존재하지 않습니다.";
    case kErrorPortRefused: return "연결하려는 호스트가 포트를 열지 않았습니다.";
    case kErrorNothingSent: return "연결 후 데이터 전송을 하지 않았습니다.";
    case kErrorNothingReceived: return "연결 수신 이후 데이터가 오지 않았습니다.";
    case kErrorCheckAliveMissing: return "CHECK ALIVE의 응답이 오질 았았습니다.";
    case kErrorSendTimeout: return "데이터 전송시 Timeout이 발생되었습니다.";
    case kErrorInvalidFrame: return "잘못된 Packet을 수신하였습니다.";
    case kErrorHostService: return "호스트의 서비스 오류로 소켓을 끊었습니다.";
    case kErrorNetwork: return "네트워크에 문제가 생겨 소켓을 끊었습니다.";
    case kErrorEndedWithoutClose:
        if (reporter == CloseReporter::kClientSocket)
            return "OS가 프로그램을 강제 종료 시켜 종료 되었습니다.(또는 서로 Socket을 CLOSE한 경우에도 발생함)";
        break;
    default: break;
    }
    return fw::Format("기타 알수 없는 오류로 소켓이 끊겼습니다.(%d)", error);
}

// The four exact pairs are checked before the type filter, because their types are not
// kCloseByError. Example: (kCloseByThisSide, kErrorOwnerDestroyed), that is (0, 20), matches no
// pair, and 0 is not 2000, so the result is empty.
std::string CloseDetailString(int type, int error)
{
    if (type == kCloseByThisSide && error == kErrorThisSideClosed) return "연결 끊음 - 내가 끊음";
    if (type == kCloseByPeer && error == kErrorPeerClosed) return "연결 끊음 - 상대방이 끊음";
    if (type == kCloseConnectFailed && error == kErrorHostNotFound) return "연결 실패 - 호스트를 찾지 못함";
    if (type == kCloseConnectFailed && error == kErrorPortRefused) return "연결 실패 - 호스트가 Listen 하지 않음";
    if (type != kCloseByError) return {};
    switch (error) {
    case kErrorNothingSent: return "연결 이후 데이터를 전달하지 않음 - Connect 측 (전달하지 않은 주체)";
    case kErrorNothingReceived: return "연결 이후 데이터를 전달하지 않음 - Listen 측 (받지 못한 주체)";
    case kErrorCheckAliveMissing: return "연결 이후 데이터를 전달하지 않음 - CheckAlive응답을 받지 못해 끊음";
    case kErrorSendTimeout: return "연결 이후 데이터를 전달하지 않음 - Send 후 전송이 안되어 끊음";
    case kErrorInvalidFrame: return "연결 이후 데이터를 전달하지 않음 - 잘못된 Packet을 수신하여 끊음";
    case kErrorHostService:
        return "연결 이후 데이터를 전달하지 않음 - 상대의 호스트가 꺼지거나 프로그램 다운시 끊김";
    case kErrorNetwork: return "연결 이후 데이터를 전달하지 않음 - 네트워크가 다운되어 소켓이 끊김";
    case kErrorEndedWithoutClose:
        return "연결 이후 데이터를 전달하지 않음 - OS가 LOGOUT을 하거나 갑작스레 프로그램이 종료됨.";
    // Under kCloseByError, the errors of the other types, such as kErrorPeerClosed, and any
    // passed-on Winsock number have no status line.
    default: return {};
    }
}

}  // namespace ksmp
