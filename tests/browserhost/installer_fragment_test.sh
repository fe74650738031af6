#!/usr/bin/env bash
# The installer's fragment for the browser host (browserhost/browser_host.nsh) in a small setup
# program that installs the host and its manifest as the installer does, run under Wine: the
# manifest is registered for Chrome, Edge and Chromium, and the uninstaller removes it again.
#   installer_fragment_test.sh <KelvaraBrowserHost.exe>    (in the project's Wine environment)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
host_exe=$1
work=$(mktemp -d /tmp/kelvara-nsh-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$host_exe" "$root/browserhost/com.kelvara.browser_host.json" "$work/"
cat > "$work/setup.nsi" <<NSI
Unicode true
Target amd64-unicode
OutFile "$work/setup.exe"
InstallDir "\$LOCALAPPDATA\\KelvaraFragmentTest"
RequestExecutionLevel user
!include "$root/browserhost/browser_host.nsh"
Section "Main"
  SetOutPath "\$INSTDIR"
  File "$work/KelvaraBrowserHost.exe"
  File "$work/com.kelvara.browser_host.json"
  !insertmacro KelvaraRegisterBrowserHost
  WriteUninstaller "\$INSTDIR\\uninstall.exe"
SectionEnd
Section "Uninstall"
  !insertmacro KelvaraUnregisterBrowserHost
  Delete "\$INSTDIR\\KelvaraBrowserHost.exe"
  Delete "\$INSTDIR\\com.kelvara.browser_host.json"
  Delete "\$INSTDIR\\uninstall.exe"
  RMDir "\$INSTDIR"
SectionEnd
NSI
makensis -V1 "$work/setup.nsi"
target='C:\kelvara-fragment-test'
folder=$(winepath -u "$target")
rm -rf "$folder"
wine "$work/setup.exe" /S "/D=$target"
keys=('HKCU\Software\Google\Chrome\NativeMessagingHosts\com.kelvara.browser_host'
      'HKCU\Software\Microsoft\Edge\NativeMessagingHosts\com.kelvara.browser_host'
      'HKCU\Software\Chromium\NativeMessagingHosts\com.kelvara.browser_host')
status=0
for file in KelvaraBrowserHost.exe com.kelvara.browser_host.json; do
  [[ -f "$folder/$file" ]] || { echo "not installed: $file"; status=1; }
done
cmp -s "$folder/com.kelvara.browser_host.json" "$root/browserhost/com.kelvara.browser_host.json" ||
  { echo "the installed manifest differs"; status=1; }
for key in "${keys[@]}"; do
  value=$(wine reg query "$key" /ve 2>/dev/null | tr -d '\r' || true)
  grep -qiF 'C:\kelvara-fragment-test\com.kelvara.browser_host.json' <<<"$value" ||
    { echo "not registered: $key ($value)"; status=1; }
done
wine "$folder/uninstall.exe" /S "_?=$target"
for key in "${keys[@]}"; do
  if wine reg query "$key" >/dev/null 2>&1; then echo "left after uninstall: $key"; status=1; fi
done
for file in KelvaraBrowserHost.exe com.kelvara.browser_host.json; do
  [[ ! -e "$folder/$file" ]] || { echo "left after uninstall: $file"; status=1; }
done
rm -rf "$folder"
[[ $status == 0 ]] && echo "installer fragment: installed, registered for three browsers, removed"
exit $status
