// Linux programs run from a test under Wine: Wine starts a Linux executable given to
// CreateProcess but cannot wait for it, so every command runs in /bin/sh and leaves a file
// behind that the test waits for (its exit status, or the process id of a program left running).
#pragma once

#include <string>

namespace native {

// A Linux path as this process sees it ("/tmp/x" -> "Z:\tmp\x").
std::string WinePath(const std::string& linuxPath);

// Shell quoting of one word.
std::string Quote(const std::string& word);

// Runs a shell command line to its end: its exit status, or -1 when it did not end in time, when
// it is ended with everything it started. What it prints is copied to this program's error output
// once it has ended: nothing it starts holds this program's own output.
int Run(const std::string& command, unsigned timeoutMs = 60000);

// Starts a shell command line in the background: its process id, or 0.
int Start(const std::string& command);

// Ends a process started by Start, by its id, and waits until it is gone.
void Stop(int pid, const char* signal = "TERM");

// A folder of its own below /tmp, removed by the destructor.
class TempFolder {
public:
    explicit TempFolder(const char* what);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Linux() const { return m_linux; }
    std::string Wine() const { return WinePath(m_linux); }

private:
    std::string m_linux;
};

}  // namespace native
