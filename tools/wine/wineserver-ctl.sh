#!/usr/bin/env bash
# wineserver-ctl.sh start|stop|remove PREFIX: one persistent wineserver for a
# test run; remove also deletes the prefix.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"
case "$1" in
  start)
    wine_prefix_ensure "$2" null || exit 1
    "$WINESERVER" -p >/dev/null 2>&1 </dev/null
    # Start the prefix's services now, outside any test's output pipe.
    "$WINE" cmd /c exit >/dev/null 2>&1 </dev/null
    ;;
  stop) wine_server_end "$2" ;;
  remove) wine_prefix_remove "$2" ;;
  *) echo "usage: $0 start|stop|remove PREFIX" >&2; exit 2 ;;
esac
