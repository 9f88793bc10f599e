#!/usr/bin/env bash
# The shell library that drives the program (tests/windows/app_driver.sh)
# reads the program's colours and sizes from its sources. Checked here, on
# every build, so that a renamed or moved constant shows at once rather than
# in the Windows suite: sourcing it succeeds, every colour is six hex digits
# and every size a positive number. A source without the palette stops it.
# Usage: app_driver_test.sh PATH/TO/app_driver.sh
set -uo pipefail
driver=$1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! out=$(bash -c 'source "$1" && set' _ "$driver" 2>&1); then
  fail "sourcing the driver failed:"
  sed 's/^/    /' <<<"$out"
else
  mapfile -t constants < <(grep '^DRV_[A-Z_]*=' <<<"$out")
  [ ${#constants[@]} -ge 10 ] || fail "only ${#constants[@]} constants"
  for c in "${constants[@]}"; do
    name=${c%%=*}
    value=${c#*=}
    case "$value" in
      [0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]) ;;
      [1-9] | [1-9][0-9] | [1-9][0-9][0-9]) ;;
      *) fail "$name is \"$value\"" ;;
    esac
  done
  echo "ok: ${#constants[@]} constants read"
fi

# A copy of the driver beside sources without the palette must stop, naming
# what it missed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tests/windows" "$work/src"
cp "$driver" "$work/tests/windows/"
if out=$(bash -c 'source "$1"' _ "$work/tests/windows/$(basename "$driver")" 2>&1); then
  fail "the driver went on without the sources"
elif ! grep -q "DRV_BG" <<<"$out"; then
  fail "the driver stopped without naming the missing constant: $out"
else
  echo "ok: without the sources it stops"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "PASS"
