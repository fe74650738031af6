// The progress bar during a 20 MB patch file held to a few megabytes a second: it only ever
// grows, passes through many widths on its way, and never leaves its 333 pixels. Screenshots of
// the window at a quarter, half and three quarters go to launcher_progress/ beside the test.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "framework/cp949.h"
#include "framework/dc.h"
#include "launcher/launcher_texts.h"
#include "launcher_test_fixture.h"
#include "util/utility_lib.h"

namespace {

constexpr int kBarRow = 49;
constexpr int kBarWidth = 333;

struct Capture {
    std::vector<DWORD> pixels;  // 400 x 100, top row first, 0x00RRGGBB
    bool ok = false;
};

// Whether no visible window lies over any part of the window: other test programs open windows
// on the same desktop, and one passing over the bar would read as a bar that shrank.
bool Uncovered(HWND window)
{
    RECT frame{};
    if (!GetWindowRect(window, &frame)) return false;
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        RECT other{}, overlap{};
        if (IsWindowVisible(above) && GetWindowRect(above, &other) && IntersectRect(&overlap, &frame, &other))
            return false;
    }
    return true;
}

Capture CaptureWindow(HWND window)
{
    Capture capture;
    RECT frame{};
    if (!GetWindowRect(window, &frame)) return capture;
    fw::WindowDc screen(nullptr);
    fw::UniqueMemoryDc memory = fw::CreateMemoryDc(screen.get());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 400;
    info.bmiHeader.biHeight = -100;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    fw::UniqueBitmap bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return capture;
    {
        fw::SelectedObject selected(memory.get(), bitmap.get());
        capture.ok = BitBlt(memory.get(), 0, 0, 400, 100, screen.get(), frame.left, frame.top, SRCCOPY) != FALSE;
    }
    GdiFlush();
    const auto* source = static_cast<const DWORD*>(bits);
    capture.pixels.assign(source, source + 400 * 100);
    return capture;
}

// Bar pixels are light blue (green above 0xA0); the empty track is near black and its frame a
// darker blue.
int BarWidth(const Capture& capture)
{
    int width = 0;
    for (int x = 0; x < 400; ++x) {
        const DWORD pixel = capture.pixels[kBarRow * 400 + x];
        if ((pixel & 0xFF) > 0xA0 && ((pixel >> 8) & 0xFF) > 0xA0) ++width;
    }
    return width;
}

void SaveBitmap(const Capture& capture, const std::string& path)
{
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = 400;
    info.biHeight = -100;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    const DWORD bytes = static_cast<DWORD>(capture.pixels.size() * sizeof(DWORD));
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + bytes;
    std::string data(reinterpret_cast<const char*>(&file), sizeof file);
    data.append(reinterpret_cast<const char*>(&info), sizeof info);
    data.append(reinterpret_cast<const char*>(capture.pixels.data()), bytes);
    WriteFileText(path, data);
}

std::string ScreenshotFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder = folder.substr(0, folder.rfind('\\')) + "\\launcher_progress";
    CUtilityLib::CreateMultiFolder(folder.c_str(), 1);
    return folder;
}

using Progress = LauncherServiceTest;

TEST_F(Progress, TwentyMegabytesGrowTheBarSteadily)
{
    ASSERT_EQ(service.Publish("1.0.1", {"--setup", SourceProbe("setup.exe")}), 0);
    const std::string big = BinaryBytes(20 << 20, 5);
    ASSERT_EQ(service.Publish("1.0.2", {"--patch", Source("big.dll", big)}), 0);
    ASSERT_TRUE(service.StartFtp(5 << 20));  // about four seconds
    SetInstalledVersion("1.0.1");
    LauncherInstall install;
    install.AddContainer();

    LauncherProcess launcher(install, service.Port("login"));
    const HWND patcher = launcher.WaitPatcher();
    ASSERT_TRUE(patcher);
    const std::string folder = ScreenshotFolder();
    std::vector<int> widths;
    int nextShot = 1;
    const std::string patching = fw::Format(launcher::kTextPatching, 1, 1);
    while (launcher.WaitExit(40) == STILL_ACTIVE) {
        // Samples of the big file's transfer only, taken while the window is surely on screen and
        // nothing of another test lies over it.
        if (launcher.Status() != patching || !Uncovered(patcher)) continue;
        const Capture capture = CaptureWindow(patcher);
        if (!capture.ok || !IsWindowVisible(patcher) || !Uncovered(patcher) || launcher.Status() != patching) continue;
        const int width = BarWidth(capture);
        widths.push_back(width);
        if (nextShot <= 3 && width >= nextShot * kBarWidth / 4) {
            SaveBitmap(capture, folder + "\\progress-" + std::to_string(nextShot) + ".bmp");
            ++nextShot;
        }
    }
    EXPECT_TRUE(FileText(install.Folder() + "\\big.dll") == big);
    ASSERT_FALSE(widths.empty());
    std::set<int> between;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        EXPECT_LE(widths[i], kBarWidth);
        if (i > 0) {
            EXPECT_GE(widths[i], widths[i - 1]) << "sample " << i;
        }
        if (widths[i] > 0 && widths[i] < kBarWidth) between.insert(widths[i]);
    }
    // Four seconds sampled every 40 ms or so show the bar at many widths, not in a few jumps.
    EXPECT_GE(between.size(), 10u);
    EXPECT_EQ(nextShot, 4) << "screenshots taken";
}

}  // namespace
