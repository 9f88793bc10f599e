#!/usr/bin/env bash
# Every command in scripts/ answers --help with its usage and stops with an
# error on an argument it does not know, before it installs, builds or runs
# anything: the tools it could reach for are stand-ins here that note every
# call, and none may be called.
# Usage: script_arguments_test.sh PATH/TO/scripts
set -uo pipefail
scripts=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
for tool in apt-get sudo dpkg-query cmake ctest ninja wine wineserver wineboot Xvfb xvfb-run \
  clang-format x86_64-w64-mingw32-objdump x86_64-w64-mingw32-strip tar; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 99\n' "$tool" "$work/calls" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

checked=0
for script in "$scripts"/*; do
  [ -f "$script" ] && [ -x "$script" ] || continue # the sourced libraries are not commands
  name=$(basename "$script")
  checked=$((checked + 1))
  : >"$work/calls"

  PATH="$work/bin:$PATH" timeout 20 "$script" --help >"$work/out" 2>&1
  got=$?
  if [ "$got" -ne 0 ]; then
    fail "$name --help: exit status $got"
  elif ! grep -q "Usage: scripts/$name" "$work/out"; then
    fail "$name --help: no \"Usage: scripts/$name\" line"
    sed 's/^/    /' "$work/out"
  fi

  PATH="$work/bin:$PATH" timeout 20 "$script" --no-such-option >"$work/out" 2>&1
  got=$?
  if [ "$got" -ne 2 ]; then
    fail "$name --no-such-option: exit status $got, wanted 2"
    sed 's/^/    /' "$work/out"
  elif ! grep -q -- "--no-such-option" "$work/out"; then
    fail "$name --no-such-option: the argument is not named"
  fi

  if [ -s "$work/calls" ]; then
    fail "$name ran tools before it had read its arguments:"
    sed 's/^/    /' "$work/calls"
  fi
  [ "$failures" -eq 0 ] && echo "ok: $name"
done

[ "$checked" -gt 0 ] || fail "no commands in $scripts"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "PASS ($checked commands)"
