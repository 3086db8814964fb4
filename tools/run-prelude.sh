# Sourced by the run scripts (run.sh, run-drovimax.sh) before their own part.
# Sets everything up and builds every program into dist/; without a display
# it runs the calling script again under Xvfb (QUORLIN_IN_XVFB set). Then it
# sets $bin (the programs this machine runs), the Wine environment of the
# demonstration prefix with its driver for the screen, and one wineserver for
# the run, ended on exit.
if [ -z "${QUORLIN_IN_XVFB:-}" ]; then
  bash tools/setup.sh
  mkdir -p build
  bash tools/build.sh >build/run-build.log 2>&1 || { cat build/run-build.log; exit 1; }
  echo "Built the 32-bit programs into dist/: $(cd dist && echo *)"
  if [ -z "${DISPLAY:-}" ]; then
    echo "No display: running under Xvfb${XVFB_NOTE:+, $XVFB_NOTE}."
    QUORLIN_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" bash "$0"
  fi
fi

. tools/wine/test-arch.sh
. tools/wine/wine-env.sh
bin="$PWD/$(test_build_dir)/bin"
[ "$TEST_ARCH" = x86_64 ] && echo "This machine cannot run 32-bit code: running the 64-bit build of the same sources."
mkdir -p out
wine_prefix_ensure "$PWD/build/demo-prefix" x11
"$WINESERVER" -p >/dev/null 2>&1
trap '"$WINESERVER" -k >/dev/null 2>&1 || true' EXIT
# Under Xvfb no window manager draws captions and frames: Wine draws its own.
x11key='HKCU\Software\Wine\X11 Driver'
if [ -n "${QUORLIN_IN_XVFB:-}" ]; then
  "$WINE" reg add "$x11key" /v Decorated /d N /f >/dev/null 2>&1 </dev/null
else
  "$WINE" reg delete "$x11key" /v Decorated /f >/dev/null 2>&1 </dev/null || true
fi
