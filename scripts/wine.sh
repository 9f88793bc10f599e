# Sourced by scripts/test-windows and scripts/bench: a throwaway Wine prefix
# with a persistent server. Never touches ~/.wine.

# kro_wine_start PREFIX: recreates PREFIX from nothing and warms it up. The
# caller stops the server with kro_wine_stop (from an EXIT trap).
kro_wine_start() {
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  # No Mono or Gecko installers: they would ask, and nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine keeps its user folders under HOME; CI may not set it.
  export HOME="${HOME:-/root}"

  # A server left over from an interrupted run would keep the old prefix.
  [ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null || true; }
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"

  echo "==> wine prefix $WINEPREFIX"
  # A persistent server first: every test program then starts in about
  # 0.05 s instead of 3 s.
  # Its own output (such as the objects still alive when it is stopped) goes
  # to the log, with that of the first programs.
  : >"$WINEPREFIX.log"
  wineserver -p </dev/null >>"$WINEPREFIX.log" 2>&1
  # The services that start with the prefix inherit the standard handles of
  # the first programs; give them /dev/null and a log, never ctest's pipes.
  if ! wineboot -i </dev/null >>"$WINEPREFIX.log" 2>&1; then
    cat "$WINEPREFIX.log" >&2
    return 1
  fi
  wine cmd /c exit </dev/null >>"$WINEPREFIX.log" 2>&1
}

kro_wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null || true; }
  return 0
}

# kro_windows_build DIR PREFIX: configures and builds the MinGW tree.
kro_windows_build() {
  cmake -S . -B "$1" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DKRO_WINEPREFIX="$2" >/dev/null
  cmake --build "$1" -j "$(nproc)"
}
