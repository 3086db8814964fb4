# Sourced: which Windows build the tests run. The deliverables are 32-bit; a
# machine that cannot execute 32-bit x86 code (some virtual machines) runs the
# tests on the 64-bit build of the same sources under 64-bit Wine.
# TEST_ARCH=i686 or x86_64 overrides the choice.
if [ -z "${TEST_ARCH:-}" ]; then
  if [ -x /usr/lib/wine/wine ] && timeout 20 /usr/lib/wine/wine --version >/dev/null 2>&1; then
    TEST_ARCH=i686
  else
    TEST_ARCH=x86_64
  fi
fi
export TEST_ARCH
export WINE_TEST_ARCH=$TEST_ARCH
test_build_dir() { if [ "$TEST_ARCH" = i686 ]; then echo build/win32; else echo build/win64; fi; }
