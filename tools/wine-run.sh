#!/usr/bin/env bash
# Runs a program of the Windows build under Wine: the win preset's emulator, through which ctest
# lists and runs every Windows test. It needs the environment of tools/wine-env.sh (the private
# Korean-locale prefix, a display, one wineserver kept up); without it Wine would quietly make a
# default prefix in ~/.wine under another locale and the tests would fail for reasons of their own.
if [[ -z "${KELVARA_WINE_ENV:-}" || "$KELVARA_WINE_ENV" != "${WINEPREFIX:-}" ]]; then
  echo "wine-run: no Kelvara Wine environment. Run tools/test-win.sh, or first:" >&2
  echo "  source tools/wine-env.sh && wine_env_up     (and wine_env_down when done)" >&2
  exit 2
fi
# Without address-space randomization (setarch -R): Debian's Wine has no preloader to reserve
# its fixed areas before the kernel places the loader's heap, which lands anywhere in the gigabyte
# above the loader; about one start in 3,000 had it over the page Wine must map at 0x7ffe0000,
# and Wine then ended with status 1 before the program ran (its message hidden by
# WINEDEBUG=-all). Unrandomized, the heap starts just above the loader, far below.
# Not exec: a program that ends with a failure says how, and how soon.
started=$(date +%s%N)
setarch "$(uname -m)" -R wine "$@"
status=$?
if [[ $status -ne 0 ]]; then
  echo "wine-run: exit status $status after $(( ($(date +%s%N) - started) / 1000000 )) ms" >&2
fi
exit $status
