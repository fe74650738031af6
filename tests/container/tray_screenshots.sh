#!/usr/bin/env bash
# Screenshots of the tray icon with the system menu before and after the sign-in, and of the
# about box, in a Wine virtual desktop with a taskbar: out/tray-before.png, out/tray-after.png,
# out/about.png. Needs the win build's TrayPreview and test components:
#   cmake --build --preset win --target TrayPreview
# The desktop, the sign-in dialog and the menu or box have settled after 10 s.
exec "$(dirname "$0")/../../tools/preview-shots.sh" TrayPreview.exe 1024x768 10 \
  before:tray-before after:tray-after about:about
