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
exec wine "$@"
