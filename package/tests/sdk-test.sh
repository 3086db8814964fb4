#!/usr/bin/env bash
# sdk-test.sh OUT_DIR ARCH=SDK_DIR...: the receiver SDK as a developer uses it.
# For each SDK (x86 or x64): a copy of it, alone, builds the sample with the
# command in its README (OUT_DIR/ARCH/DemoReceiver.exe, for the install test);
# a program that calls every function of driver/exports.txt links through
# each import library and imports exactly the decorated names, and the
# libraries hold exactly those functions.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$1; shift
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

expected_imports=$(awk '{ printf "_%s@%s\n", $1, $2 }' "$root/driver/exports.txt" | sort)
# The names a program imports from pexdrv.dll, from its import table.
imports() {
  x86_64-w64-mingw32-objdump -p "$1" | awk '
    /DLL Name:/ { inside = tolower($3) == "pexdrv.dll"; next }
    inside && NF == 0 { inside = 0 }
    inside && $NF ~ /^_/ { print $NF }' | sort
}

for pair in "$@"; do
  arch=${pair%%=*}; sdk=${pair#*=}
  triple=i686-w64-mingw32; [ "$arch" = x64 ] && triple=x86_64-w64-mingw32
  copy="$tmp/$arch/sdk"; mkdir -p "$copy" "$out/$arch"
  cp -r "$sdk/." "$copy/" || { echo "FAIL no SDK in $sdk"; failed=1; continue; }

  # The README's one-line build command, for this architecture's compiler.
  command=$(grep -m1 '^    i686-w64-mingw32-g++ ' "$copy/README.md" | sed "s/^ *//; s/i686-w64-mingw32/$triple/")
  check "$arch: README has the sample's build command" test -n "$command"
  rm -f "$out/$arch/DemoReceiver.exe"
  (cd "$copy" && eval "$command") >"$tmp/$arch.log" 2>&1
  check "$arch: the sample builds from the SDK alone: $command" test -f "$copy/DemoReceiver.exe"
  [ -f "$copy/DemoReceiver.exe" ] || cat "$tmp/$arch.log"
  cp "$copy/DemoReceiver.exe" "$out/$arch/" 2>/dev/null

  # Every function through libpexdrv.a, declared by the SDK's header.
  {
    echo '#include <pexdrv.h>'
    echo 'void *const g_apfn[] = {'
    awk '{ printf "  (void *)&%s,\n", $1 }' "$root/driver/exports.txt"
    echo '};'
    echo 'int main(void) { return g_apfn[0] == 0; }'
  } >"$tmp/$arch/all.c"
  $triple-gcc -I"$copy/include" "$tmp/$arch/all.c" -L"$copy/lib" -lpexdrv -o "$tmp/$arch/all.exe" >"$tmp/$arch.log" 2>&1
  check "$arch: libpexdrv.a links every function and imports the decorated names" \
    test "$(imports "$tmp/$arch/all.exe")" = "$expected_imports"
  prefix=__imp__; [ "$arch" = x64 ] && prefix=__imp_
  symbols=$(awk -v p=$prefix -v a=$arch '{ printf "%s%s%s\n", p, $1, a == "x86" ? "@" $2 : "" }' \
    "$root/driver/exports.txt" | sort)
  check "$arch: libpexdrv.a holds exactly these functions" \
    test "$($triple-nm -g "$copy/lib/libpexdrv.a" 2>/dev/null | awk '$2 == "I" && $3 ~ /^__imp_/ { print $3 }' | sort)" = "$symbols"

  if [ "$arch" = x86 ]; then
    # Microsoft's toolchain: a caller compiled for the MSVC ABI, linked by an
    # MSVC-compatible linker, without the MinGW headers.
    {
      awk '{ n = $2 / 4; args = ""; for (i = 0; i < n; i++) args = args (i ? ", " : "") "int";
             printf "long __stdcall %s(%s);\n", $1, args }' "$root/driver/exports.txt"
      echo 'void *const g_apfn[] = {'
      awk '{ printf "  (void *)&%s,\n", $1 }' "$root/driver/exports.txt"
      echo '};'
      echo 'int mainCRTStartup(void) { return g_apfn[0] == 0; }'
    } >"$tmp/msvc.c"
    clang --target=i686-pc-windows-msvc -c "$tmp/msvc.c" -o "$tmp/msvc.obj" >"$tmp/msvc.log" 2>&1 &&
      lld-link /nologo /entry:mainCRTStartup /subsystem:console /nodefaultlib /machine:x86 \
        "$tmp/msvc.obj" "$copy/lib/pexdrv.lib" /out:"$tmp/msvc.exe" >>"$tmp/msvc.log" 2>&1
    check "x86: pexdrv.lib links every function for lld-link and imports the decorated names" \
      test "$(imports "$tmp/msvc.exe")" = "$expected_imports"
    [ -f "$tmp/msvc.exe" ] || cat "$tmp/msvc.log"
    check "x86: pexdrv.lib is a short import library of exactly these functions" \
      test "$(llvm-readobj --coff-imports "$copy/lib/pexdrv.lib" | sed -n 's/^Symbol: \(__imp_.*\)/\1/p' | sort)" = "$symbols"
  fi
done
exit $failed
