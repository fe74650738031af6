#!/bin/sh
# The extension's login rules against the fixture pages' listed login fields, in headless
# Chromium (the component's rules meet the same list in autologin_browser_test).
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d /tmp/kelvara-rules-XXXXXX)
trap 'rm -rf "$profile"' EXIT
sandbox=
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
out=$(timeout 60 chromium --headless=new $sandbox --disable-gpu --no-first-run --user-data-dir="$profile" \
  --allow-file-access-from-files --dump-dom "file://$here/login_rules_check.html" 2>/dev/null)
# The text of <pre id="result">, which may run over several lines.
result=$(printf '%s' "$out" | tr '\n' '\r' | sed -n 's/.*<pre id="result">\([^<]*\)<\/pre>.*/\1/p' | tr '\r' '\n')
echo "$result"
case "$result" in
  "RESULT: PASS"*) exit 0 ;;
  *) exit 1 ;;
esac
