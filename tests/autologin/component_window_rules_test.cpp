// The component window's portable rules: the ftp address with a stored login, and the sizes the
// open panel's grips ask for.
#include <gtest/gtest.h>

#include "autologin/component_window_address.h"
#include "autologin/component_window_layout.h"

namespace autologin {
namespace {

TEST(FtpAddress, LoginIsWrittenBeforeTheHostPercentEncoded)
{
    const struct {
        const char* url;
        const char* user;
        const char* password;
        const char* address;
    } cases[] = {
        {"ftp://files.example.com/pub", "user", "pass", "ftp://user:pass@files.example.com/pub"},
        // "@", ":" and "/" in the login would otherwise move the host; "%" would start an escape.
        {"ftp://h.example/x", "a@b", "p:w/d%", "ftp://a%40b:p%3Aw%2Fd%25@h.example/x"},
        {"FTP://h.example", "김 철수", "~a-b_c.d", "ftp://%B1%E8%20%C3%B6%BC%F6:~a-b_c.d@h.example"},
        {"ftp://h.example/", "u", "", "ftp://u:@h.example/"},
        {"no scheme here", "u", "p", "no scheme here"},
    };
    for (const auto& c : cases) EXPECT_EQ(FtpAddressWithLogin(c.url, c.user, c.password), c.address) << c.url;
}

TEST(FtpAddress, SchemeIsTheStartWithoutRegardToCase)
{
    EXPECT_TRUE(IsFtpAddress("ftp://a"));
    EXPECT_TRUE(IsFtpAddress("FtP://a"));
    EXPECT_FALSE(IsFtpAddress("ftp:/a"));
    EXPECT_FALSE(IsFtpAddress("http://ftp://a"));
    EXPECT_FALSE(IsFtpAddress(""));
}

TEST(PanelGrips, EachGripChangesItsEdgesWithinTheLimits)
{
    const PanelSize start{200, 300};
    const struct {
        Grip grip;
        int dx, dy, maxHeight;
        PanelSize size;
    } cases[] = {
        {Grip::kCorner, 30, 40, 768, {230, 340}},   {Grip::kCorner, 1000, 1000, 768, {600, 768}},
        {Grip::kCorner, -100, -250, 768, {160, 100}}, {Grip::kBottom, 50, 40, 768, {200, 340}},
        {Grip::kRight, 50, 40, 768, {250, 300}},    {Grip::kRight, 401, 0, 768, {600, 300}},
        {Grip::kBottom, 0, 0, 250, {200, 250}},     {Grip::kCorner, 0, 0, 60, {200, 100}},
    };
    for (const auto& c : cases) {
        const PanelSize size = DraggedSize(c.grip, start, c.dx, c.dy, c.maxHeight);
        EXPECT_EQ(size.width, c.size.width) << static_cast<int>(c.grip) << " " << c.dx << "," << c.dy;
        EXPECT_EQ(size.height, c.size.height) << static_cast<int>(c.grip) << " " << c.dx << "," << c.dy;
    }
}

TEST(PanelGrips, CornerWinsWhereTheEdgesMeetIt)
{
    const PanelGrips grips = GripsOf({200, 300});
    EXPECT_EQ(grips.Hit(199, 299), Grip::kCorner);
    EXPECT_EQ(grips.Hit(193, 293), Grip::kCorner);
    EXPECT_EQ(grips.Hit(192, 299), Grip::kBottom);
    EXPECT_EQ(grips.Hit(0, 294), Grip::kBottom);
    EXPECT_EQ(grips.Hit(199, 0), Grip::kRight);
    EXPECT_EQ(grips.Hit(194, 292), Grip::kRight);
    EXPECT_EQ(grips.Hit(100, 100), Grip::kNone);
    EXPECT_EQ(grips.Hit(200, 300), Grip::kNone);
}

}  // namespace
}  // namespace autologin
