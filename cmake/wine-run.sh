#!/bin/sh
# Runs a Windows program under Wine with one prefix per build tree and no chatter.
: "${WINEPREFIX:=${VEL_WINEPREFIX:-$HOME/.cache/vellogic-wine}}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
