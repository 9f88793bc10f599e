#!/usr/bin/env bash
# scripts/check-imports on made-up llvm-readobj listings: Windows' own DLLs
# pass, whatever a user would have to put beside the program fails, and so
# does a listing without imports; a DLL that is not a KnownDLL passes only
# delay-loaded. The real program's listing is checked in the Windows suite
# (app_imports).
# Usage: check_imports_test.sh PATH/TO/check-imports
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# listing DLL...: what `llvm-readobj --coff-imports` prints for those
# imports; a DLL written as "delay:NAME" is delay-loaded (its block holds
# nested Import blocks without a Name of their own).
listing() {
  printf '\nFile: KROOptimizer.exe\nFormat: COFF-x86-64\nArch: x86_64\nAddressSize: 64bit\n'
  local dll
  for dll in "$@"; do
    case "$dll" in
      delay:*)
        printf 'DelayImport {\n  Name: %s\n  Attributes: 0x1\n  ModuleHandle: 0x1F2C0\n' "${dll#delay:}"
        printf '  Import {\n    Symbol: SomeFunction (0)\n    Address: 0x140001000\n  }\n}\n'
        ;;
      *)
        printf 'Import {\n  Name: %s\n  ImportLookupTableRVA: 0x1E2F0C\n' "$dll"
        printf '  ImportAddressTableRVA: 0x1E3000\n  Symbol: SomeFunction (170)\n}\n'
        ;;
    esac
  done
}

# expected status | DLLs of the listing | the DLLs a refusal must name | what the case shows
cases=(
  "0|KERNEL32.dll USER32.dll GDI32.dll ADVAPI32.dll msvcrt.dll||the usual system DLLs, as the linker spells them: KnownDLLs"
  "0|delay:IPHLPAPI.DLL ntdll.dll delay:POWRPROF.dll kernel32.dll||the System Info facts' DLLs, those that are no KnownDLLs delay-loaded"
  "1|IPHLPAPI.DLL ntdll.dll|IPHLPAPI.DLL|a DLL that is no KnownDLL, imported the ordinary way"
  "1|KERNEL32.dll dwmapi.dll delay:UxTheme.dll VERSION.dll|dwmapi.dll VERSION.dll|each such DLL is named"
  "0|delay:user32.dll KERNEL32.dll||a KnownDLL may be delay-loaded too"
  "0|api-ms-win-core-synch-l1-2-0.dll KERNEL32.dll||API sets are the loader's business"
  "1|KERNEL32.dll libstdc++-6.dll|libstdc++-6.dll|the C++ runtime of MinGW"
  "1|KERNEL32.dll delay:libstdc++-6.dll|libstdc++-6.dll|delay-loading it does not make it Windows'"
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

# The listing read from standard input, as a pipe from llvm-readobj gives it.
listing KERNEL32.dll libstdc++-6.dll | "$check" --listing - >/dev/null 2>&1
[ $? -eq 1 ] || { echo "FAIL: a listing on standard input was not checked"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "PASS"
