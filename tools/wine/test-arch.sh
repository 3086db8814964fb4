# Sourced: how this machine runs the 32-bit Windows programs. Some virtual
# machines, these among them, cannot execute 32-bit x86 code: there 32-bit Wine
# runs under qemu-i386 (qemu-user 8.1 or later), registered for 32-bit programs
# only inside a private user and mount namespace, so that nothing else on the
# machine starts to treat them as runnable (kernel 6.7 or later).
# TEST_ARCH names the Windows build that the run scripts and benchmarks use:
# i686 where 32-bit code runs natively, else x86_64; TEST_ARCH=i686 or x86_64
# overrides the choice. tools/test.sh runs both suites either way.
if [ -x /usr/lib/wine/wine ] && timeout 20 /usr/lib/wine/wine --version >/dev/null 2>&1; then
  I386_NATIVE=1
else
  I386_NATIVE=0
fi
if [ -z "${TEST_ARCH:-}" ]; then
  if [ $I386_NATIVE = 1 ]; then TEST_ARCH=i686; else TEST_ARCH=x86_64; fi
fi
export TEST_ARCH
export WINE_TEST_ARCH=$TEST_ARCH
test_build_dir() { if [ "$TEST_ARCH" = i686 ]; then echo build/win32-tests; else echo build/win64; fi; }

# i686_run COMMAND...: runs COMMAND where 32-bit programs start, natively or
# in the namespace with the emulator, then with QUORLIN_EMULATED=1 for a test
# that needs a program start within a fixed period. The handler's magic and
# mask are the i386 ELF header's; F opens the emulator now, before the mount.
i686_run() {
  if [ $I386_NATIVE = 1 ]; then "$@"; return; fi
  local handler=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  handler+=':\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F'
  QUORLIN_EMULATED=1 unshare --user --map-root-user --mount bash -c '
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
      printf "$0" >/proc/sys/fs/binfmt_misc/register && exec "$@"' "$handler" "$@"
}
