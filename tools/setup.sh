#!/usr/bin/env bash
# Installs what building, testing and running the suite needs on a Debian machine.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build make python3
  g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32 binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  googletest clang libclang-rt-14-dev
  wine wine32:i386 wine64
  xvfb xauth x11-apps imagemagick
  fonts-wine
  fonts-ipafont-gothic fonts-ipafont-mincho locales
  python3-pil python3-h5py gmt-gshhg-full
  wixl msitools llvm lld
)

# The map generator reads foreign coastlines and lakes from npm packages; any Node.js will do.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture"
  sudo_ dpkg --add-architecture i386
fi

# apt_install [APT OPTIONS] PACKAGES...: quiet, with the log shown on failure.
apt_install() {
  local log; log=$(mktemp)
  if ! { sudo_ apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive sudo_ apt-get install -y -qq --no-install-recommends "$@"; } >"$log" 2>&1; then
    cat "$log"; rm -f "$log"; exit 1
  fi
  rm -f "$log"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_install "${missing[@]}"
fi

# The 32-bit suite runs under qemu-user 8.1 or later (bookworm's own 7.2 takes
# about a minute per Wine start), from the backports suite of the system's own
# Debian source. qemu-user alone: the tests register its binfmt handler in a
# namespace of their own, never for the whole machine.
qemu_version=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null || true)
if [ -z "$qemu_version" ] || dpkg --compare-versions "$qemu_version" lt 1:8.1; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  backports=/etc/apt/sources.list.d/debian-backports.sources
  if [ ! -f "$backports" ]; then
    echo "setup: adding $codename-backports from /etc/apt/sources.list.d/debian.sources"
    # The stanza of the release itself, comments dropped, its suites replaced.
    awk -v rel="$codename" -v bp="$codename-backports" '
      BEGIN { RS = ""; ORS = "\n" }
      $0 ~ "(^|\n)Suites:([^\n]* )?" rel "( |\n|$)" {
        gsub(/(^|\n)#[^\n]*/, ""); sub(/Suites:[^\n]*/, "Suites: " bp); print; exit
      }' /etc/apt/sources.list.d/debian.sources >"/tmp/backports.$$"
    grep -q "^Suites: $codename-backports$" "/tmp/backports.$$" || { echo "setup: no $codename source"; exit 1; }
    sudo_ install -m 644 "/tmp/backports.$$" "$backports"; rm -f "/tmp/backports.$$"
  fi
  echo "setup: installing qemu-user from $codename-backports"
  apt_install -t "$codename-backports" qemu-user
fi

# Wine turns the ANSI code page to 932 (Shift-JIS) only under a Japanese locale.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  sudo_ sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | sudo_ tee -a /etc/locale.gen >/dev/null
  sudo_ locale-gen >/dev/null
fi
