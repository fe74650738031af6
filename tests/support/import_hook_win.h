// Seeing what a module asks of the system: one function a module imports from a DLL is replaced,
// for one scope, in that module's import table. For tests of what our libraries pass to system
// calls whose effect Wine does not show (flags of the shell's file operations, for one).
#pragma once

#include <windows.h>

namespace wintest {

class ImportHook {
public:
    // Replaces function, imported by module from dll (by name; the DLL name compared without
    // case), with replacement. False (operator bool) when module does not import it so.
    ImportHook(HMODULE module, const char* dll, const char* function, void* replacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    explicit operator bool() const { return m_slot != nullptr; }
    // The address the table held before: the real function, for the replacement to call on.
    void* Original() const { return m_original; }

private:
    void** m_slot = nullptr;
    void* m_original = nullptr;
};

}  // namespace wintest
