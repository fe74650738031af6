#!/usr/bin/env bash
# Screenshots of the component in the container, signed in as the stand-in service's demo member:
# out/component-open.png (the panel with the member's tree), out/component-collapsed.png (the
# collapsed bar), out/component-favourites.png (the favourites menu). Needs the win build's
# ComponentPreview and the stand-in service (service/start.sh --build-only):
#   cmake --build --preset win --target ComponentPreview
# The service, the sign-in, the list and the menu have settled after 11 s; the preview then ends
# by itself and stops the service it started.
exec "$(dirname "$0")/../../tools/preview-shots.sh" --ends-by-itself ComponentPreview.exe 800x600 11 \
  open:component-open collapsed:component-collapsed favourites:component-favourites
