// Starting programs and addresses through the shell.
#include "autologin/component_window_shell.h"

#include <shellapi.h>

namespace autologin {

void ShellOpen(HWND owner, const std::string& file, const std::string& parameters)
{
    ShellExecuteA(owner, "open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOW);
}

}  // namespace autologin
