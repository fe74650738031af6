// The entry point of the test programs under Wine. Wine now and then stalls in the exit path of
// a process that has finished (while detaching its libraries), which would hold up a passed
// test until its time-out; the results are written by then, so the process ends itself.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
