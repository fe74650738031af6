// The main dialog hosting test components: the order and the stacking after the sign-in, the
// resizing and the settings page's changes, the failures to start, the user settings written at
// shutdown, and the ways the program ends through the main component.
#include "clientsocket/socket_fixture_win.h"
#include "container/container_resource.h"
#include "container_fixture_win.h"

namespace {

using Hosting = ContainerFixture;

// Outer rectangle, in screen coordinates.
RECT WindowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// A component window's top left in the container's client area.
POINT PlaceInParent(HWND window)
{
    RECT rect = WindowRect(window);
    POINT point{rect.left, rect.top};
    ScreenToClient(GetParent(window), &point);
    return point;
}

// at() throws when fewer components are listed, so such a test fails instead of reading past the
// end.
HWND ComponentWindow(const CContainerDlg& dialog, std::size_t index)
{
    return static_cast<HWND>(dialog.Components().at(index).window);
}

// True while the component's library is mapped in this process, found by its file name.
bool Loaded(const std::string& name) { return GetModuleHandleA(("test_component_" + name + ".dll").c_str()) != nullptr; }

TEST_F(Hosting, StacksTheComponentsBelowTheMainOne)
{
    // Installed as b, a, c; a, marked TOP,0, becomes the main component at index 0, and the others
    // keep their installed order.
    Install({{"b", ""}, {"a", "TOP,0"}, {"c", ""}});
    Open();
    ASSERT_EQ(SignIn(), 1);
    ASSERT_EQ(dialog->Components().size(), 3u);
    EXPECT_EQ(dialog->Components()[0].file, File("a"));
    EXPECT_EQ(dialog->Components()[1].file, File("b"));
    EXPECT_EQ(dialog->Components()[2].file, File("c"));

    const RECT frame = WindowRect(Window());
    EXPECT_EQ(frame.right - frame.left, 200);
    EXPECT_EQ(frame.bottom - frame.top, 150);
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_FALSE(IsWindowVisible(dialog->LoginDialog()->Hwnd()));
    const POINT main = PlaceInParent(ComponentWindow(*dialog, 0));
    // b sits 150 below the main one's top and c a further 100, so main is 150 high and b is 100
    // high.
    EXPECT_EQ(PlaceInParent(ComponentWindow(*dialog, 1)).y, main.y + 150);
    EXPECT_EQ(PlaceInParent(ComponentWindow(*dialog, 2)).y, main.y + 150 + 100);
    EXPECT_EQ(PlaceInParent(ComponentWindow(*dialog, 2)).x, 0);

    EXPECT_EQ(dialog->TrayIconId(), IDI_TRAY_SIGNED_IN);
    EXPECT_EQ(dialog->TrayTip(), "Kelvara (demo@kelvara.test)");

    // get_com_info returns 3 but lists only the secondary components, under their own indexes 1
    // and 2; index 0, the main one, has no entries.
    CKSMPParser info = Send("get_com_info");
    EXPECT_EQ(info.GetReturnInt(), 3);
    EXPECT_STREQ(info.GetString("component1_name"), "b");
    EXPECT_STREQ(info.GetString("component2_name"), "c");
    EXPECT_EQ(info.GetInt("component2_show"), 1);
    EXPECT_EQ(info.GetInt("component2_postype"), 0);
    EXPECT_FALSE(info.HasField("component0_name"));

    // A late second success starts nothing again.
    HWND first = ComponentWindow(*dialog, 0);
    // A second success returns 1 yet creates nothing: the main window is unchanged, and no second
    // window of class TestComponent_a follows it.
    EXPECT_EQ(SignIn(), 1);
    EXPECT_EQ(ComponentWindow(*dialog, 0), first);
    EXPECT_EQ(FindWindowExA(Window(), first, "TestComponent_a", nullptr), nullptr);
}

TEST_F(Hosting, ResizingAComponentRestacksAllAndSizesTheContainer)
{
    // c is installed not shown, so it gets no room in the stack.
    Install({{"a", ""}, {"b", ""}, {"c", "", false}});
    Open();
    ASSERT_EQ(SignIn(), 1);
    HWND b = ComponentWindow(*dialog, 1);
    // A window that is no component changes nothing.
    SendMessageA(Window(), WM_COMPONENT_RESIZED, MAKEWPARAM(250, 300), reinterpret_cast<LPARAM>(Window()));
    EXPECT_EQ(WindowRect(Window()).bottom - WindowRect(Window()).top, 150);

    // MAKEWPARAM puts width 250 in the low word and height 300 in the high word; the container
    // takes b's width and grows to 150 + 300.
    SendMessageA(Window(), WM_COMPONENT_RESIZED, MAKEWPARAM(250, 300), reinterpret_cast<LPARAM>(b));
    const RECT frame = WindowRect(Window());
    EXPECT_EQ(frame.right - frame.left, 250);
    EXPECT_EQ(frame.bottom - frame.top, 150 + 300) << "the hidden component takes no room";
    EXPECT_EQ(PlaceInParent(ComponentWindow(*dialog, 0)).y, 0);
    EXPECT_EQ(PlaceInParent(b).y, 150);
    EXPECT_TRUE(IsWindowVisible(b));
    RECT client{};
    GetClientRect(b, &client);
    EXPECT_EQ(client.right, 250);
    EXPECT_EQ(client.bottom, 300);
}

TEST_F(Hosting, SettingsPageReordersAndHidesSecondaryComponents)
{
    Install({{"a", "TOP,0"}, {"b", ""}, {"c", ""}});
    Open();
    ASSERT_EQ(SignIn(), 1);
    HWND b = ComponentWindow(*dialog, 1);
    const int mainBottom = PlaceInParent(ComponentWindow(*dialog, 0)).y + 150;

    // Builds a set_com_info request with com_count and one name and show pair per index, runs it,
    // and returns its result string.
    auto change = [&](int count, std::vector<std::pair<const char*, int>> choices) {
        CKSMPParser set("FAVORITE_SINK", "CONTAINER_DLG", "set_com_info");
        set.SetInt("com_count", count);
        for (std::size_t d = 0; d < choices.size(); ++d) {
            set.SetString("component" + std::to_string(d) + "_name", choices[d].first);
            set.SetInt("component" + std::to_string(d) + "_show", choices[d].second);
        }
        Execute(&set, 1);
        return set.GetReturnString();
    };
    // Naming only c is refused, and the order stays with b first.
    EXPECT_EQ(change(1, {{"c", 1}}), "fail");
    EXPECT_EQ(dialog->Components()[1].file, File("b"));

    // C matches c regardless of case; b, now hidden, loses its window entry and its old window
    // closes later, hence the pump.
    EXPECT_EQ(change(2, {{"C", 1}, {"b", 0}}), "success");
    EXPECT_EQ(dialog->Components()[1].file, File("c"));
    EXPECT_EQ(dialog->Components()[2].window, nullptr);
    EXPECT_TRUE(sockettest::PumpUntil([&] { return !IsWindow(b); }, 5000)) << "the hidden one is closed";
    EXPECT_EQ(PlaceInParent(ComponentWindow(*dialog, 1)).y, mainBottom);

    // Shown again: a new window below c.
    EXPECT_EQ(change(2, {{"c", 1}, {"b", 1}}), "success");
    ASSERT_NE(ComponentWindow(*dialog, 2), nullptr);
    // The 80 is c's height: b's new window goes right below main and c.
    EXPECT_EQ(PlaceInParent(ComponentWindow(*dialog, 2)).y, mainBottom + 80);

    EXPECT_EQ(change(2, {{"c", 1}, {"b", 0}}), "success");
    PostMessageA(Window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitClosed());
    // After the close, the saved list keeps the new order and each component's shown flag.
    const std::string saved = ReadStore("USER_SETTING_COMPONENT_INFO");
    EXPECT_NE(saved.find("Component0=test_component_a.dll,1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Component1=test_component_c.dll,1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Component2=test_component_b.dll,0"), std::string::npos) << saved;
}

TEST_F(Hosting, UserSettingKeepsAComponentHiddenAndItsLibraryUnloaded)
{
    Install({{"a", ""}, {"b", ""}, {"c", ""}});
    // The stored order wins over the installed one: c becomes main, and b, stored with 0, is never
    // loaded; the frame's 80 is c's height.
    WriteStore("USER_SETTING_COMPONENT_INFO",
               "[Component Info.]\nCount=1\nComponent0=test_component_c.dll,1\nComponent1=test_component_a.dll,1\n"
               "Component2=test_component_b.dll,0\n");
    Open();
    ASSERT_EQ(SignIn(), 1);
    EXPECT_EQ(dialog->Components()[0].file, File("c"));
    EXPECT_FALSE(dialog->Components()[2].shown);
    EXPECT_FALSE(Loaded("b"));
    EXPECT_EQ(WindowRect(Window()).bottom - WindowRect(Window()).top, 80);
}

TEST_F(Hosting, SecondaryFailuresAreSilent)
{
    // One that refuses is unloaded and the layout goes on; one without Create ends the layout.
    Install({{"a", "TOP,0"}, {"refuses", ""}, {"b", ""}, {"noexport", ""}, {"c", ""}});
    Open();
    ASSERT_EQ(SignIn(), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Loaded("refuses"));
    EXPECT_EQ(dialog->Components()[1].window, nullptr);
    ASSERT_NE(ComponentWindow(*dialog, 2), nullptr);
    // refuses leaves index 1 empty and takes no room, so b at index 2 sits right below main;
    // noexport at index 3 stops the layout, so c at index 4 is never loaded.
    EXPECT_EQ(PlaceInParent(ComponentWindow(*dialog, 2)).y, PlaceInParent(ComponentWindow(*dialog, 0)).y + 150);
    EXPECT_FALSE(Loaded("c"));
    EXPECT_EQ(dialog->Components()[4].window, nullptr);
}

TEST_F(Hosting, FailureToStartIsShownAndTheProgramCanStillBeQuit)
{
    struct Case {
        std::vector<TestComponent> components;
        int result;
        const char* text;
    } cases[] = {
        {{}, -3, "Component 초기화에 실패했습니다."},  // an empty list has no main component
        {{{"a", "TOP,0"}, {"b", "LEFT,1"}}, -3, "Component 초기화에 실패했습니다."},
        {{{"missing", ""}}, -4, "Main component의 로드에 실패 했습니다."},
        {{{"noexport", ""}, {"a", ""}}, -4, "Main component의 로드에 실패 했습니다."},
        {{{"refuses", ""}}, -4, "Main component의 로드에 실패 했습니다."},
    };
    // Alternates logoff and exit across the cases, so each way out is tried after more than one
    // kind of failure.
    bool logOff = false;
    for (const Case& c : cases) {
        Install(c.components);
        Open();
        // The result is -3 for the empty list and for the second case's list, and -4 when the main
        // component's library is missing, lacks Create, or refuses.
        EXPECT_EQ(SignIn(), c.result) << c.text;
        ASSERT_EQ(boxes.size(), 1u) << c.result;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "에러");
        EXPECT_FALSE(dialog->SignedIn());
        EXPECT_TRUE(IsWindowVisible(dialog->LoginDialog()->Hwnd()));
        EXPECT_EQ(dialog->TrayIconId(), IDI_TRAY);
        // Both ways out of the program work without a main component window.
        logOff = !logOff;
        Send(logOff ? "logoff" : "exit");
        EXPECT_TRUE(WaitClosed()) << (logOff ? "logoff" : "exit");
        // Resetting the dialog and clearing boxes lets the next case start fresh and count only
        // its own message box.
        dialog.reset();
        boxes.clear();
    }
}

TEST_F(Hosting, ExitAndLogOffEndTheProgramThroughTheMainComponent)
{
    struct Case {
        const char* command;
        int restart;
        const char* message;
    } cases[] = {{"exit", 0, ""}, {"logoff", 1, "다른곳에서 로그인"}};
    for (const Case& c : cases) {
        // Both globals are reset per case, so a value left by the previous command cannot pass the
        // checks.
        SetGlobalInt("Restart", 0);
        SetGlobalString("RestartMsg", "");
        Install({{"a", ""}, {"b", ""}});
        Open();
        ASSERT_EQ(SignIn(), 1);
        HWND main = ComponentWindow(*dialog, 0);
        HWND b = ComponentWindow(*dialog, 1);
        CKSMPParser command("FAVORITE_SINK", "CONTAINER_DLG", c.command);
        command.SetString("MSG", c.message);
        Execute(&command, 1);
        // Both component windows are already gone when Execute returns, while the container closes
        // later.
        EXPECT_FALSE(IsWindow(b)) << c.command;
        EXPECT_FALSE(IsWindow(main)) << c.command;
        EXPECT_TRUE(WaitClosed()) << c.command;
        EXPECT_EQ(GetGlobalInt("Restart"), c.restart) << c.command;
        EXPECT_EQ(GetGlobalString("RestartMsg"), c.message) << c.command;
        dialog.reset();
    }
    // The main component's window going by itself closes the container too.
    Install({{"a", ""}});
    Open();
    ASSERT_EQ(SignIn(), 1);
    // The main window is destroyed directly, with no exit or logoff command.
    DestroyWindow(ComponentWindow(*dialog, 0));
    EXPECT_TRUE(WaitClosed());
}

TEST_F(Hosting, PlacesTheContainerOnScreenAtTheSavedPosition)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int x, y;
        LONG expectedX, expectedY;
    } cases[] = {
        {300, 200, 300, 200},
        {width + 1, height + 1, width / 2, height / 4},
        {-1000, -1000, 0, 0},
    };
    // A position inside the screen is kept; one past both edges goes to width / 2, height / 4, so
    // 960, 270 on a 1920 by 1080 screen; a negative one goes to 0, 0. Each case destroys the
    // dialog so the next Open reads its newly stored position.
    for (const Case& c : cases) {
        WriteStore("USER_SETTING_OPTION_INFO",
                   "[Setting]\nXPos=" + std::to_string(c.x) + "\nYPos=" + std::to_string(c.y) + "\n");
        Install({{"a", ""}});
        Open();
        ASSERT_EQ(SignIn(), 1);
        const RECT frame = WindowRect(Window());
        EXPECT_EQ(frame.left, c.expectedX) << c.x;
        EXPECT_EQ(frame.top, c.expectedY) << c.y;
        DestroyWindow(Window());
        dialog.reset();
    }
}

}  // namespace
