// The container's command line: one KSMP message ("ksmp:////CMDLINE?CMD_R:1=2"), of which
// "CMD_R" (1 = restarted by itself, 2 = started at log-on) and "CMD_RMSG" are read.
#pragma once

#include <string>
#include <string_view>

struct StartLine {
    int restart = 0;
    std::string message;
};

// An empty or unparsable line gives 0 and an empty text.
StartLine ReadStartLine(std::string_view commandLine);
// The line a restarted instance gets: CMD_R = 1 and CMD_RMSG = message.
std::string RestartLine(const std::string& message);
