# Sourced by tools/test.sh after tools/wine/test-arch.sh: the 32-bit lane's
# whole-program tests of the shipped files, run again with the Wine prefix
# reporting Windows 98, 2000 and XP, so that what depends on the reported
# version (our programs, the C runtime, Wine itself) runs as on those systems.
# Each mode is a suite of its own, win32-MODE. They use the 32-bit test tree's
# prefixes, switched to the mode (tools/wine/wine-env.sh) and back for the next
# run: the modes run one after another, never beside the win32 suite.

WINDOWS_MODES=(win98 win2k winxp)

# MAPTUNE's program tests and walk-through, the demonstration receiver with
# the shipped pexdrv.dll, Kelpora, Drovimax (its restart in a session of its
# own) and the package's install, upgrade, repair and uninstall, after the
# check that the programs are told the mode's version. About a minute a mode
# under emulation: every mode runs them all.
WINDOWS_MODE_TESTS='^(windows_version_test|maptune_program_test|pexdrv_receiver_test|kelpora_program_test|drovimax_program_test|drovimax_restart_yes_test|package_install_test)$'

# windows_mode_ctest CTEST-ARGS...: those tests, the mode in WINDOWS_MODE.
windows_mode_ctest() {
  QUORLIN_WINDOWS_VERSION="$WINDOWS_MODE" i686_run ctest -R "$WINDOWS_MODE_TESTS" "$@"
}

# windows_mode_suites SUITE-FUNCTION: calls SUITE-FUNCTION NAME TREE TITLE CTEST for each mode.
windows_mode_suites() {
  local mode
  for mode in "${WINDOWS_MODES[@]}"; do
    WINDOWS_MODE=$mode "$1" "win32-$mode" build/win32-tests \
      "Whole-program tests of the shipped files, 32-bit, the prefix reporting $mode" windows_mode_ctest
  done
}
