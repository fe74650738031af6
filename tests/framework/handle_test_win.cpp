// Win32 handle owners: the handle really gets closed, once, by the right function.
#include "framework/dc.h"
#include "framework/handle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// GetHandleInformation fails for a handle the process no longer has open, so its result shows
// whether the owner closed the handle.
bool IsOpenKernelHandle(HANDLE h)
{
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != FALSE;
}

// Moving the handle back into a before b's scope ends leaves b's destructor nothing to close,
// which the check after the block relies on.
TEST(KernelHandle, MovedOwnerKeepsItOpenAndResetClosesIt)
{
    fw::UniqueHandle a(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(a);
    const HANDLE raw = a.get();
    {
        fw::UniqueHandle b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_TRUE(IsOpenKernelHandle(raw));
        a = std::move(b);
    }
    EXPECT_TRUE(IsOpenKernelHandle(raw)) << "the moved-from owner closed it";
    // reset closes the handle at once, without waiting for the end of the scope.
    a.reset();
    EXPECT_FALSE(IsOpenKernelHandle(raw));
}

TEST(KernelHandle, ReleasedHandleStaysOpen)
{
    fw::UniqueHandle a(CreateMutexA(nullptr, FALSE, nullptr));
    HANDLE raw = nullptr;
    {
        fw::UniqueHandle moved(std::move(a));
        // release hands out the raw handle and empties the owner, so the owner's destructor leaves
        // the handle open. The test closes it itself below.
        raw = moved.release();
    }
    EXPECT_TRUE(IsOpenKernelHandle(raw));
    CloseHandle(raw);
}

TEST(FileHandle, InvalidValueIsNotNullAndCloseDeletesTheTemporaryFile)
{
    char dir[MAX_PATH], path[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, dir), 0u);
    // With 0 as the unique number, GetTempFileNameA creates an empty file at path. CREATE_ALWAYS
    // below reopens that file.
    ASSERT_NE(GetTempFileNameA(dir, "fw", 0, path), 0u);
    // CreateFileA reports failure as INVALID_HANDLE_VALUE, not null. UniqueFile must treat that
    // value as empty for this check to pass.
    fw::UniqueFile missing(CreateFileA("Z:\\no\\such\\dir\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing);
    {
        // With FILE_FLAG_DELETE_ON_CLOSE, the system deletes the file when its handle closes. So
        // the file vanishing after the block proves the destructor closed it.
        fw::UniqueFile file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        ASSERT_TRUE(file);
        EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES) << "the file handle was not closed";
}

TEST(FindHandle, OwnsAFindFirstFileSearch)
{
    char dir[MAX_PATH];
    ASSERT_NE(GetWindowsDirectoryA(dir, MAX_PATH), 0u);
    WIN32_FIND_DATAA data{};
    fw::UniqueFind find(FindFirstFileA((std::string(dir) + "\\*").c_str(), &data));
    ASSERT_TRUE(find);
    // FindNextFileA succeeds only on a live search handle. The Windows directory listing holds
    // more than one entry, at least "." and "..".
    EXPECT_TRUE(FindNextFileA(find.get(), &data));
    // FindFirstFileA also reports failure as INVALID_HANDLE_VALUE.
    fw::UniqueFind none(FindFirstFileA("Z:\\no\\such\\dir\\*", &data));
    EXPECT_FALSE(none);
}

TEST(GdiHandle, DeletedObjectIsGone)
{
    fw::UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
    const HBRUSH raw = brush.get();
    EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    brush.reset();
    // GetObjectType returns 0 once the handle no longer names a GDI object.
    EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(RegKey, PutFillsTheOwnerFromAnOutParameter)
{
    fw::UniqueRegKey key;
    // put() gives RegCreateKeyExA the owner's own slot, so the opened key lands straight in the
    // owner.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\KelvaraTests\\Handle", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    EXPECT_TRUE(key);
    const DWORD value = 5;
    EXPECT_EQ(RegSetValueExA(key.get(), "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    key.reset();
    // The key is closed first, then the whole test tree is deleted so a later run starts clean.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KelvaraTests");
}

TEST(SocketHandle, InvalidSocketIsTheEmptyValue)
{
    WSADATA wsa{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    {
        fw::UniqueSocket none;
        EXPECT_FALSE(none);
        // socket() reports failure as INVALID_SOCKET, the same value a default owner holds, as
        // none shows.
        fw::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        ASSERT_TRUE(s);
        const SOCKET raw = s.get();
        s.reset();
        int type = 0, size = sizeof type;
        // getsockopt fails on a closed socket, which shows that reset closed it.
        EXPECT_NE(getsockopt(raw, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size), 0);
    }
    // WSACleanup comes after the block, so the socket owners are destroyed while Winsock is still
    // started.
    WSACleanup();
}

TEST(DcGuards, SelectedObjectPutsThePreviousOneBack)
{
    fw::WindowDc screen(nullptr);
    ASSERT_TRUE(screen);
    fw::UniqueMemoryDc dc = fw::CreateMemoryDc(screen.get());
    ASSERT_TRUE(dc);
    fw::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 8, 8));
    // A new memory DC starts with its own default bitmap selected. That bitmap is what the guard
    // must put back.
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BITMAP);
    {
        fw::SelectedObject selected(dc.get(), bitmap.get());
        EXPECT_TRUE(selected);
        EXPECT_EQ(selected.previous(), original);
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
    }
    // Because the original bitmap is back in the DC, the reset below can really delete the test
    // bitmap.
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), original);
    const HBITMAP raw = bitmap.get();
    bitmap.reset();
    EXPECT_EQ(GetObjectType(raw), 0u) << "a bitmap still selected cannot be deleted";
}

TEST(DcGuards, WindowDcMovesWithItsWindow)
{
    fw::WindowDc a(GetDesktopWindow());
    ASSERT_TRUE(a);
    fw::WindowDc b(std::move(a));
    // The moved-from guard is empty, so only b releases the desktop DC.
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_EQ(b.window(), GetDesktopWindow());
}

}  // namespace
