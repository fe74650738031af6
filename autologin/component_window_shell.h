// The one place the component starts a program or opens an address: the shell's "open" verb
// with the show command SW_SHOW.
#pragma once

#include <windows.h>

#include <string>

namespace autologin {

// Opens file (an address, or a program given parameters) as the shell's handler for it does.
void ShellOpen(HWND owner, const std::string& file, const std::string& parameters = {});

}  // namespace autologin
