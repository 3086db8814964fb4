# Sourced by the scripts that run Windows programs under Wine.
# wine_env PREFIX: the environment every run uses (Shift-JIS code page, quiet, no
# Mono/Gecko offers). WINE_TEST_ARCH=i686 selects 32-bit Wine on machines that
# can execute 32-bit code; the default, x86_64, runs the 64-bit build.

wine_env() {
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  export LC_ALL=ja_JP.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
  if [ "${WINE_TEST_ARCH:-x86_64}" = i686 ]; then
    export WINEARCH=win32 WINE=/usr/lib/wine/wine
  else
    export WINEARCH=win64 WINE=/usr/lib/wine/wine64
  fi
  export WINESERVER=/usr/bin/wineserver
}

WINE_MARLETT=/usr/share/wine/fonts/marlett.ttf

# wine_server_end PREFIX: ends the prefix's wineserver and every program in
# it, and waits until they are gone.
wine_server_end() {
  ( wine_env "$1"; "$WINESERVER" -k >/dev/null 2>&1; "$WINESERVER" -w >/dev/null 2>&1 ) || true
}

# wine_prefix_remove PREFIX: ends the prefix's wineserver and deletes the
# prefix. A prefix holds over a gigabyte of system files; throw-away ones go
# when their test ends, so that a run's disk use stays near one prefix a tree.
wine_prefix_remove() {
  [ ! -d "$1" ] || wine_server_end "$1"
  rm -rf "$1" "$1.lock" "$1.log"
}

# wine_prefix_ensure PREFIX DRIVER: create the prefix once (DRIVER null for
# headless runs, x11 for a display); safe to call from parallel processes.
wine_prefix_ensure() {
  local prefix="$1" driver="${2:-null}"
  wine_env "$prefix"
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.ready-$driver" ]; then
      "$WINE" wineboot -i >"$prefix.log" 2>&1 </dev/null || { cat "$prefix.log" >&2; exit 1; }
      if [ "$driver" = null ]; then
        "$WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >>"$prefix.log" 2>&1
      else
        "$WINE" reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >>"$prefix.log" 2>&1 || true
      fi
      "$WINESERVER" -w
      rm -f "$prefix"/.ready-*
      touch "$prefix/.ready-$driver"
    fi
    if [ ! -f "$prefix/.fonts-ready" ]; then
      wine_japanese_fonts >>"$prefix.log" 2>&1 || exit 1
      "$WINESERVER" -w
      touch "$prefix/.fonts-ready"
    fi
    # On a display Wine draws the caption buttons in Marlett (Debian's
    # fonts-wine); this Wine does not look for it in its own data folder, only
    # in the prefix's. Headless prefixes draw no captions and go without.
    if [ "$driver" != null ] && [ -f "$WINE_MARLETT" ] && [ ! -f "$prefix/drive_c/windows/Fonts/marlett.ttf" ]; then
      cp "$WINE_MARLETT" "$prefix/drive_c/windows/Fonts/"
    fi
    wine_windows_version "$prefix"
  ) 9>"$prefix.lock"
}

# wine_windows_version PREFIX: the Windows version the prefix reports to its
# programs is QUORLIN_WINDOWS_VERSION (winecfg's names: win98, win2k, winxp,
# ...) or, unset, the one the prefix was created with. A prefix serves every
# mode in turn: it is switched (with winecfg, which also rewrites the version
# keys of the registry) only when the wanted version differs from the last.
wine_windows_version() {
  local prefix="$1" want="${QUORLIN_WINDOWS_VERSION:-}" mark="$1/.windows-version" own got
  [ "$want" = "$(cat "$mark" 2>/dev/null)" ] && return 0
  # Wine's helpers keep a pipe open: winecfg answers into a file.
  if [ ! -s "$mark-own" ]; then
    "$WINE" winecfg /v >"$mark-own" 2>/dev/null </dev/null
  fi
  own=$(tr -d '\r\n' <"$mark-own")
  if [ -z "$own" ]; then
    rm -f "$mark-own"; echo "wine: winecfg named no Windows version in $prefix" >&2; return 1
  fi
  echo "(switching)" >"$mark"  # redone next time unless it ends well
  "$WINE" winecfg /v "${want:-$own}" >>"$prefix.log" 2>&1 </dev/null
  "$WINE" winecfg /v >"$mark-now" 2>/dev/null </dev/null
  got=$(tr -d '\r\n' <"$mark-now")
  if [ "$got" != "${want:-$own}" ]; then
    echo "wine: the prefix $prefix reports Windows version '$got', not '${want:-$own}'" >&2
    return 1
  fi
  printf '%s' "$want" >"$mark"
}

# The Japanese faces the programs ask for, drawn with the IPA Gothic fonts
# (fonts-ipafont-gothic): the fixed-pitch face and the proportional one.
wine_japanese_fonts() {
  local key='HKCU\Software\Wine\Fonts\Replacements'
  "$WINE" reg add "$key" /v 'ＭＳ ゴシック' /d IPAGothic /f </dev/null &&
    "$WINE" reg add "$key" /v 'ＭＳ Ｐゴシック' /d IPAPGothic /f </dev/null
}
