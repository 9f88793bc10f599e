#!/usr/bin/env bash
# scripts/check-imports on made-up objdump listings: Windows' own DLLs pass,
# whatever a user would have to put beside the program fails, and so does a
# listing without imports. The real program's listing is checked in the
# Windows suite (app_imports).
# Usage: check_imports_test.sh PATH/TO/check-imports
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# listing DLL...: what `objdump -p` prints around and for those imports.
listing() {
  echo "KROOptimizer.exe:     file format pei-x86-64"
  echo
  echo "The Import Tables (interpreted .idata section contents)"
  local dll
  for dll in "$@"; do
    printf '\n\tDLL Name: %s\n\tvma:  Hint/Ord Member-Name Bound-To\n\t1e2f0c\t  170  SomeFunction\n' "$dll"
  done
}

# expected status | DLLs of the listing | the DLLs a refusal must name | what the case shows
cases=(
  "0|KERNEL32.dll USER32.dll GDI32.dll ADVAPI32.dll msvcrt.dll||the usual system DLLs, as the linker spells them"
  "0|iphlpapi.dll ntdll.dll powrprof.dll kernel32.dll||the System Info facts' DLLs"
  "0|api-ms-win-core-synch-l1-2-0.dll KERNEL32.dll||API sets are the loader's business"
  "1|KERNEL32.dll libstdc++-6.dll|libstdc++-6.dll|the C++ runtime of MinGW"
  "1|libgcc_s_seh-1.dll USER32.dll|libgcc_s_seh-1.dll|the GCC runtime"
  "1|libwinpthread-1.dll KERNEL32.dll|libwinpthread-1.dll|the thread runtime of MinGW"
  "1|Qt6Core.dll KERNEL32.dll Qt6Widgets.dll|Qt6Core.dll Qt6Widgets.dll|Qt's DLLs"
  "1|kernel32x.dll|kernel32x.dll|a name that merely begins like a system DLL's"
  "1|||no imports at all"
)

failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r want dlls refused what <<<"$c"
  # shellcheck disable=SC2086
  listing $dlls >"$work/listing"
  "$check" --listing "$work/listing" >"$work/out" 2>&1
  got=$?
  result="ok"
  [ "$got" -eq "$want" ] || result="FAIL: exit status $got, wanted $want"
  for dll in $refused; do
    grep -qF "$dll" "$work/out" || result="FAIL: $dll not named"
  done
  echo "$result: $what"
  if [ "$result" != ok ]; then
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  fi
done

# The listing read from standard input, as a pipe from objdump gives it.
listing KERNEL32.dll libstdc++-6.dll | "$check" --listing - >/dev/null 2>&1
[ $? -eq 1 ] || { echo "FAIL: a listing on standard input was not checked"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "PASS"
