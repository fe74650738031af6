// The launcher as the tests run it: the program's own parts, asking the login server of a
// test's stand-in service on 127.0.0.1 at the port named by KELVARA_TEST_LOGIN_PORT.
#include <windows.h>

#include <cstdlib>

#include "launcher/launcher_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char port[16] = {};
    GetEnvironmentVariableA("KELVARA_TEST_LOGIN_PORT", port, sizeof port);
    return launcher::RunLauncher({"127.0.0.1", static_cast<std::uint16_t>(std::atoi(port))});
}
