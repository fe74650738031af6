// The launcher's answers that the stand-in service never gives, from a scripted login server
// (the client socket tests' peer process): "fail" changes no text, any code not known shows the
// network failure of the answer, and a server that closes the connection is named.
#include <gtest/gtest.h>

#include "launcher/launcher_texts.h"
#include "launcher_process.h"
#include "protocol/ksmp_parser.h"
#include "tests/container/clientsocket/socket_fixture_win.h"
#include "tests/support/message_pump_win.h"

namespace {

std::string AnswerFrame(const char* code)
{
    CKSMPParser answer("LNSVR", "CLIENT", "RES_CLCHK");
    answer.SetReturnString(code);
    answer.SetString("note", "crafted");
    int length = 0;
    char* text = answer.newGetPacketData(length);
    const std::string frame = sockettest::MessageFrame(std::string(text, length - 1));
    delete[] text;
    return frame;
}

TEST(LauncherAnswer, FailKeepsTheTextUnknownCodesAndAClosingServerAreShown)
{
    sockettest::WinsockSession winsock;
    const struct {
        const char* name;
        std::string frame;
        const char* status;
    } cases[] = {
        {"fail", AnswerFrame("fail"), launcher::kTextCheckingValid},
        {"300", AnswerFrame("300"), launcher::kTextNetworkAnswer},
        {"99999", AnswerFrame("99999"), launcher::kTextNetworkAnswer},
        {"server closes", sockettest::Frame(ksmp::kKindClose, 0, ""), launcher::kTextClosedByServer},
    };
    SetInstalledVersion("1.0.1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sockettest::Peer server({"listen", "accept", "sleep:200", "send:" + sockettest::Hex(c.frame), "wait"});
        const std::uint16_t port = server.Port();
        ASSERT_NE(port, 0);
        LauncherInstall install;
        install.AddContainer();
        LauncherProcess launcher(install, port);
        // Every answer and every close ends with the button enabled.
        EXPECT_TRUE(wintest::WaitUntil([&] { return launcher.ButtonEnabled(); }, std::chrono::seconds(30)));
        EXPECT_EQ(launcher.WaitStatus(c.status), c.status);
        PostMessageA(launcher.WaitPatcher(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(launcher.WaitExit(), 0u);
        EXPECT_EQ(FileText(install.ProbeOutput()), "<missing>");
    }
    SetInstalledVersion(nullptr);
}

}  // namespace
