// Kelvara.exe: the launcher, asking the deployment's login server.
#include <windows.h>

#include "deployment_constants.h"
#include "launcher/launcher_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return launcher::RunLauncher({kelvara::deployment::kLoginHost, 7600});
}
