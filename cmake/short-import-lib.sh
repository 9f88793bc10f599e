#!/bin/sh
# Writes a short-format import library for one system DLL, with the same
# symbols as MinGW's own import library for it. MinGW's libraries are made by
# GNU dlltool: objects with ready-made .idata sections, which ld.lld links as
# they are, so its --delayload cannot act on them; on the short format (what
# llvm-dlltool writes) it can. A symbol without a code thunk in MinGW's
# library is data, and is marked so: ld.lld then refuses to delay-load it
# rather than hand out a thunk's address as the variable's.
# Usage: short-import-lib.sh LLVM-DLLTOOL NM MINGW-LIB DLL-NAME OUT.a
set -eu
dlltool=$1
nm=$2
implib=$3
dll=$4
out=$5
def="$out.def"
"$nm" "$implib" >"$out.symbols"
{
  echo "LIBRARY $dll"
  echo "EXPORTS"
  sed -n 's/^.* I __imp_\(.*\)$/\1/p' "$out.symbols" | sort -u | while read -r name; do
    if grep -q " T $name\$" "$out.symbols"; then
      echo "$name"
    else
      echo "$name DATA"
    fi
  done
} >"$def"
"$dlltool" -m i386:x86-64 -d "$def" -l "$out"
rm -f "$out.symbols"
