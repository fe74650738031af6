// Linux commands run from a test under Wine: their status, and that nothing they leave behind
// keeps this program's output open (the test's runner reads it and waits until every writer has
// closed it) or keeps running past the command's limit.
#include "tests/support/native_command.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/message_pump_win.h"

namespace {

std::string Text(const std::string& winePath)
{
    std::ifstream in(winePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What Wine hands a Linux program as this program's standard output and error, as a shell
// started the plain way says: the descriptors that nothing a command runs may hold.
std::string OurOutputs(const std::string& linuxFile)
{
    std::string line = "/bin/sh -c \"readlink /proc/$$/fd/1 /proc/$$/fd/2 > " + linuxFile + ".part; mv " + linuxFile +
                       ".part " + linuxFile + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return {};
    std::string text;
    wintest::WaitUntil([&] { return !(text = Text(native::WinePath(linuxFile))).empty(); }, std::chrono::seconds(10));
    return text;
}

// True once the Linux process has ended (gone, or a zombie nobody reaps).
bool Ended(const std::string& id)
{
    return native::Run("! kill -0 " + id + " 2>/dev/null || [ \"$(cut -d' ' -f3 /proc/" + id + "/stat)\" = Z ]") == 0;
}

TEST(NativeCommand, GivesTheStatusAndHoldsNoneOfThisProgramsOutput)
{
    EXPECT_EQ(native::Run("exit 7"), 7);
    EXPECT_EQ(native::Run("true"), 0);

    // What this program's standard output and error are, and every descriptor of the command's
    // shell and of a program it leaves running.
    native::TempFolder folder("native");
    const std::string ours = OurOutputs(folder.Linux() + "/ours");
    ASSERT_FALSE(ours.empty());
    const std::string theirs = folder.Linux() + "/theirs";
    ASSERT_EQ(native::Run("sleep 30 & for f in /proc/$$/fd/* /proc/$!/fd/*; do readlink $f; done > " + theirs +
                          "; kill $!"),
              0);
    std::istringstream outputs(ours);
    const std::string held = Text(native::WinePath(theirs));
    ASSERT_FALSE(held.empty());
    for (std::string output; std::getline(outputs, output);) {
        if (output != "/dev/null") {
            EXPECT_EQ(held.find(output + "\n"), std::string::npos) << output << " is held by:\n" << held;
        }
    }
}

TEST(NativeCommand, CommandPastItsLimitIsEndedWithWhatItStarted)
{
    native::TempFolder folder("native");
    const std::string ids = folder.Linux() + "/ids";
    EXPECT_EQ(native::Run("sleep 30 & echo $! > " + ids + "; echo $$ >> " + ids + "; wait", 500), -1);
    std::istringstream started(Text(native::WinePath(ids)));
    std::string child, shell;
    started >> child >> shell;
    ASSERT_FALSE(child.empty() || shell.empty());
    EXPECT_TRUE(wintest::WaitUntil([&] { return Ended(child) && Ended(shell); }, std::chrono::seconds(5)));
}

}  // namespace
