// The bitmaps of the site tree's pictures in the component's resources (16 x 17 pixels each, the
// colour 0xFF0000 as a COLORREF, pure blue, shows the background).
#pragma once

namespace autologin::tree_bitmaps {

constexpr int kFolderClosed = 22010;
constexpr int kFolderOpen = 22012;
constexpr int kPlaceholder = 22013;
constexpr int kEntryHttps = 22019;
constexpr int kEntryFtp = 22020;
constexpr int kEntry = 22021;
constexpr int kEntryHttpsLogin = 22022;
constexpr int kEntryFtpLogin = 22023;
constexpr int kEntryHttpLogin = 22024;

}  // namespace autologin::tree_bitmaps
