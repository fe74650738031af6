// Owners of Win32 handles: fw::Unique with one policy per kind of handle.
// Window, paint and memory device contexts and selected GDI objects are in dc.h.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include "framework/unique.h"

namespace fw {

// Kernel objects whose failure value is NULL (events, mutexes, threads, processes, mappings).
struct KernelHandlePolicy {
    using pointer = HANDLE;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { CloseHandle(h); }
};

// Kernel objects whose failure value is INVALID_HANDLE_VALUE (CreateFile, CreateNamedPipe, snapshots).
struct FileHandlePolicy {
    using pointer = HANDLE;
    static pointer Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(pointer h) noexcept { CloseHandle(h); }
};

struct FindHandlePolicy {
    using pointer = HANDLE;
    static pointer Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(pointer h) noexcept { FindClose(h); }
};

template <class T>
struct GdiObjectPolicy {
    using pointer = T;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { DeleteObject(h); }
};

struct IconPolicy {
    using pointer = HICON;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { DestroyIcon(h); }
};

struct MenuPolicy {
    using pointer = HMENU;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { DestroyMenu(h); }
};

struct ImageListPolicy {
    using pointer = HIMAGELIST;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ImageList_Destroy(h); }
};

struct ModulePolicy {
    using pointer = HMODULE;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { FreeLibrary(h); }
};

struct SocketPolicy {
    using pointer = SOCKET;
    static pointer Invalid() noexcept { return INVALID_SOCKET; }
    static void Close(pointer s) noexcept { closesocket(s); }
};

struct RegKeyPolicy {
    using pointer = HKEY;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { RegCloseKey(h); }
};

// Memory DCs from CreateCompatibleDC (window DCs go back through ReleaseDC: see dc.h).
struct MemoryDcPolicy {
    using pointer = HDC;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { DeleteDC(h); }
};

using UniqueHandle = Unique<KernelHandlePolicy>;
using UniqueFile = Unique<FileHandlePolicy>;
using UniqueFind = Unique<FindHandlePolicy>;
using UniqueGdiObject = Unique<GdiObjectPolicy<HGDIOBJ>>;
using UniqueBitmap = Unique<GdiObjectPolicy<HBITMAP>>;
using UniqueBrush = Unique<GdiObjectPolicy<HBRUSH>>;
using UniquePen = Unique<GdiObjectPolicy<HPEN>>;
using UniqueFont = Unique<GdiObjectPolicy<HFONT>>;
using UniqueRegion = Unique<GdiObjectPolicy<HRGN>>;
using UniqueIcon = Unique<IconPolicy>;
using UniqueMenu = Unique<MenuPolicy>;
using UniqueImageList = Unique<ImageListPolicy>;
using UniqueModule = Unique<ModulePolicy>;
using UniqueSocket = Unique<SocketPolicy>;
using UniqueRegKey = Unique<RegKeyPolicy>;
using UniqueMemoryDc = Unique<MemoryDcPolicy>;

}  // namespace fw
