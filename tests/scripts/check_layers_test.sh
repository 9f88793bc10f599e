#!/usr/bin/env bash
# scripts/check-layers on a scratch copy of src/: the real tree passes, and
# each upward include planted into the copy fails the check, named by file and
# line. Each case starts from a fresh copy, so one breach never hides another.
# Usage: check_layers_test.sh PATH/TO/check-layers PATH/TO/src
set -uo pipefail
check=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$src" "$work/tree/src"
}

fresh_copy
if "$check" --root "$work/tree" >"$work/out" 2>&1; then
  echo "ok: the real tree passes"
else
  fail "the real tree does not pass:"
  sed 's/^/    /' "$work/out"
fi

# file into which the line goes | the planted line | what the case shows
cases=(
  "platform/rights.h|#include \"changes/catalogue.h\"|platform includes changes"
  "platform/state_file.cpp|#include \"ui/model/ui_model.h\"|platform includes the interface"
  "platform/posix/planted.cpp|#include \"app/start_up.h\"|platform, a subfolder, includes the program"
  "changes/journal.cpp|#include \"ui/style/palette.h\"|changes includes the interface"
  "changes/texts/planted.h|#include \"app/start_up.h\"|changes/texts includes the program"
  "changes/change_set.h|#include <QString>|changes includes Qt"
  "platform/fact.h|#include <QtCore/qglobal.h>|platform includes Qt by its module path"
  "platform/fact.h|  #  include <QObject>|an include written with blanks"
  "ui/toolkit/animation.h|#include \"ui/window/kro_optimizer.h\"|the animation engine includes the window"
  "ui/style/palette.cpp|#include \"ui/pages/pages.h\"|the style includes the pages"
  "ui/style/fonts.cpp|#include \"ui/toolkit/frame_clock.h\"|the style includes the animation engine"
  "ui/model/ui_model.cpp|#include \"ui/pages/pages.h\"|the model includes the pages"
  "ui/pages/option_card.cpp|#include \"ui/window/kro_optimizer.h\"|the pages include the window"
  "ui/pages/option_card.cpp|#include \"option_card.h\"|a path from the file's own folder"
)

for c in "${cases[@]}"; do
  IFS='|' read -r file planted what <<<"$c"
  fresh_copy
  target="$work/tree/src/$file"
  mkdir -p "$(dirname "$target")"
  # Somewhere in the middle of a real file, where a careless edit would put it.
  if [ -f "$target" ]; then
    lines=$(wc -l <"$target")
    at=$(((lines + 1) / 2))
    sed -i "${at}a\\
$planted" "$target"
    at=$((at + 1))
  else
    printf '// a file of its own\n%s\n' "$planted" >"$target"
    at=2
  fi
  "$check" --root "$work/tree" >"$work/out" 2>&1
  got=$?
  if [ "$got" -ne 1 ]; then
    fail "$what: exit status $got, wanted 1"
    sed 's/^/    /' "$work/out"
  elif ! grep -qF "src/$file:$at:" "$work/out"; then
    fail "$what: src/$file:$at not named"
    sed 's/^/    /' "$work/out"
  else
    echo "ok: $what"
  fi
done

# What the layers allow: a layer includes itself and those below it, and the
# standard library anywhere.
fresh_copy
for allowed in "changes/journal.cpp|#include \"platform/state_file.h\"" \
  "ui/pages/option_card.cpp|#include \"ui/toolkit/animation.h\"" \
  "ui/window/kro_optimizer.cpp|#include \"ui/pages/pages.h\"" \
  "changes/journal.cpp|#include <vector>"; do
  IFS='|' read -r file planted <<<"$allowed"
  printf '%s\n' "$planted" >>"$work/tree/src/$file"
done
if "$check" --root "$work/tree" >"$work/out" 2>&1; then
  echo "ok: downward includes pass"
else
  fail "downward includes were refused:"
  sed 's/^/    /' "$work/out"
fi

"$check" --no-such-option >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown argument did not stop the check"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "PASS"
