// Reading and writing the container's command line.
#include "container/start_line.h"

#include "framework/cp949.h"
#include "protocol/ksmp_parser.h"

StartLine ReadStartLine(std::string_view commandLine)
{
    std::string_view trimmed = fw::Trim(commandLine);
    if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"') trimmed = trimmed.substr(1, trimmed.size() - 2);
    const std::string text(trimmed);
    CKSMPParser message;
    StartLine line;
    // A line that does not parse, including an empty one, leaves restart at 0 and message empty.
    if (!message.SetPacketData(text.c_str(), text.size())) return line;
    line.restart = message.GetInt("CMD_R");
    line.message = message.GetString("CMD_RMSG");
    return line;
}

std::string RestartLine(const std::string& message)
{
    // No sender or receiver, only the "CMDLINE" command that ReadStartLine accepts back.
    CKSMPParser line("", "", "CMDLINE");
    line.SetInt("CMD_R", 1);
    line.SetString("CMD_RMSG", message.c_str());
    return line.GetPacketText();
}
