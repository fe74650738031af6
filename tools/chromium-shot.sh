#!/usr/bin/env bash
# Chromium with our extension opens a stored demo site's login page (the watcher's fixture, served
# locally with every host name mapped to it) while the signed-in container runs, and saves what
# the user sees once the extension has filled it: out/chromium-fill.png. The host manifest goes
# into the browser profile's NativeMessagingHosts folder with a launcher that runs the installed
# KelvaraBrowserHost.exe under Wine (on Windows the installer registers it instead). Needs the
# project's Wine environment (tools/wine-env.sh) in which the container runs.
#   tools/chromium-shot.sh INSTALL_FOLDER [URL]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
install_dir=$1
url=${2:-http://www.naver.com/portal_login.html}
mkdir -p "$root/out"
if python3 "$root/tests/browserhost/chromium_driver.py" --extension "$root/browserhost/extension" \
    --extension-id hfcnhpjokpcbblkfligfghckhfiaogoo --host-exe "$install_dir/KelvaraBrowserHost.exe" \
    --host-manifest "$install_dir/com.kelvara.browser_host.json" --pages "$root/tests/autologin/browser_pages" \
    --shot "$url" "$root/out/chromium-fill.png"; then
  echo "screenshot: out/chromium-fill.png (filled by the extension)"
else
  echo "chromium-shot: the page was not filled (out/chromium-fill.png)" >&2
  exit 1
fi
