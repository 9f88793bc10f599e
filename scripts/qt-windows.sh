# Sourced by the scripts that build for Windows: where the static Qt for
# MinGW-w64 is. Two places are looked at, in this order:
#   1. a prebuilt archive beside the clone (../shared/windows), unpacked once
#      into build/qt-windows;
#   2. the cache folder that scripts/build-qt-windows installs into.
# A clone of its own has only the second; nothing here needs the first.

kro_qt_windows_version=6.4.2
kro_qt_windows_cache="${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/kro-optimizer/qt6-mingw-$kro_qt_windows_version"
# Written last by scripts/build-qt-windows: a folder without it is unfinished.
kro_qt_windows_stamp=.kro-qt-complete

# The prefix holds a usable Qt: its CMake package and the static Widgets.
kro_qt_windows_usable() {
  [ -f "$1/lib/cmake/Qt6/Qt6Config.cmake" ] && [ -f "$1/lib/libQt6Widgets.a" ]
}

# kro_find_qt_windows: sets KRO_QT_WINDOWS to the Qt folder and returns 0, or
# returns 1 with KRO_QT_WINDOWS empty. Run from the repository's root.
kro_find_qt_windows() {
  KRO_QT_WINDOWS=""
  local archive dest stamp
  archive="$(cd .. && pwd)/shared/windows/qt6-mingw-static-$kro_qt_windows_version.tar.xz"
  if [ -f "$archive" ]; then
    dest="$PWD/build/qt-windows"
    # The archive's size and time say whether the unpacked copy is still its own.
    stamp="$(stat -c '%s %Y' "$archive") $archive"
    if [ "$(cat "$dest/$kro_qt_windows_stamp" 2>/dev/null)" != "$stamp" ]; then
      echo "==> unpacking $archive into $dest"
      rm -rf "$dest"
      mkdir -p "$dest"
      tar xJf "$archive" -C "$dest"
      echo "$stamp" >"$dest/$kro_qt_windows_stamp"
    fi
    if kro_qt_windows_usable "$dest/kro-qt6-mingw"; then
      KRO_QT_WINDOWS="$dest/kro-qt6-mingw"
      return 0
    fi
    echo "note: $archive holds no usable Qt; trying the cache" >&2
  fi
  if [ -f "$kro_qt_windows_cache/$kro_qt_windows_stamp" ] && kro_qt_windows_usable "$kro_qt_windows_cache"; then
    KRO_QT_WINDOWS="$kro_qt_windows_cache"
    return 0
  fi
  return 1
}

# Says plainly that there is no Qt for Windows and how to get one.
kro_qt_windows_missing() {
  cat >&2 <<EOF
No Qt for Windows found: neither ../shared/windows/qt6-mingw-static-$kro_qt_windows_version.tar.xz
nor a finished build in $kro_qt_windows_cache.
Build it once with: scripts/build-qt-windows   (about 25 minutes on two cores)
EOF
}
