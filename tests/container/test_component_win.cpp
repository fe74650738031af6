// A small component library for the hosting tests, built in several forms (see program.cmake):
// TEST_COMPONENT_HEIGHT gives its window's height (width 200), TEST_COMPONENT_REFUSES makes
// Create return null, TEST_COMPONENT_NO_EXPORT leaves Create out. Its window tells the container
// when it goes, as a real component does, and adds one favourite to the container's menus,
// which sends "open_favorite" with its own name to "FAVORITE_SINK".
#include "container/container_dlg.h"
#include "container/menu_command_list.h"

#if !defined(TEST_COMPONENT_NO_EXPORT) && !defined(TEST_COMPONENT_REFUSES)
namespace {

LRESULT CALLBACK ComponentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    switch (message) {
    case WM_FILL_FAVORITE_MENU: {
        auto* message = new CKSMPParser("TEST_COMPONENT", "FAVORITE_SINK", "open_favorite");
        message->SetString("component", TEST_COMPONENT_NAME);
        AddMenuCommand(*reinterpret_cast<CMenuCommandList*>(wParam), reinterpret_cast<HMENU>(lParam),
                       "즐겨찾기 " TEST_COMPONENT_NAME, message);
        return 0;
    }
    case WM_DESTROY:
        PostMessageA(GetParent(window), WM_COMPONENT_CLOSED, 0, reinterpret_cast<LPARAM>(window));
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        return 1;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace
#endif

#ifndef TEST_COMPONENT_NO_EXPORT
extern "C" __declspec(dllexport) HWND WINAPI Create(HWND parent, int x, int y)
{
#ifdef TEST_COMPONENT_REFUSES
    (void)parent, (void)x, (void)y;
    return nullptr;
#else
    HINSTANCE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ComponentProc), &self);
    WNDCLASSA type{};
    type.lpfnWndProc = &ComponentProc;
    type.hInstance = self;
    type.lpszClassName = "TestComponent_" TEST_COMPONENT_NAME;
    RegisterClassA(&type);
    RECT frame{0, 0, 200, TEST_COMPONENT_HEIGHT};
    return CreateWindowExA(0, type.lpszClassName, TEST_COMPONENT_NAME, WS_CHILD | WS_VISIBLE, x, y, frame.right,
                           frame.bottom, parent, nullptr, self, nullptr);
#endif
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
