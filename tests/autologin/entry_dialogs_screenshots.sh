#!/usr/bin/env bash
# Screenshots of the site and group dialogs over demo data, in a Wine virtual desktop:
# out/add-url.png, out/modify-url.png, out/modify-group.png, out/new-group.png. Needs the win
# build's preview: cmake --build --preset win --target EntryDialogsPreview
# The desktop and the dialog have settled after 6 s.
exec "$(dirname "$0")/../../tools/preview-shots.sh" EntryDialogsPreview.exe 640x480 6 \
  add:add-url change:modify-url group:modify-group newgroup:new-group
