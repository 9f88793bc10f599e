# Sourced by scripts/test-windows and scripts/bench: a throwaway Wine prefix
# with a persistent server, and a private virtual display for the windows of
# the programs. Never touches ~/.wine nor the user's own display.

# kro_xvfb_start: starts a private Xvfb (1920×1080, white root, so that what
# a window leaves out shows) and exports DISPLAY. Start it before the prefix:
# Wine's desktop process keeps the display it found when it started. The
# caller stops it with kro_xvfb_stop.
kro_xvfb_start() {
  local ready
  ready=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -wr 3>"$ready" </dev/null >/dev/null 2>&1 &
  KRO_XVFB_PID=$!
  export KRO_XVFB_PID
  for _ in $(seq 100); do
    [ -s "$ready" ] && break
    kill -0 "$KRO_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$ready" ]; then
    rm -f "$ready"
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$ready")"
  export DISPLAY
  rm -f "$ready"
  echo "==> virtual display $DISPLAY"
}

kro_xvfb_stop() {
  if [ -n "${KRO_XVFB_PID:-}" ]; then
    kill "$KRO_XVFB_PID" 2>/dev/null || true
    wait "$KRO_XVFB_PID" 2>/dev/null || true
    KRO_XVFB_PID=""
  fi
  return 0
}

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
  # The virtual display has no window manager. Wine's X11 driver hands the
  # windows it lets one manage (boxes with a caption) to the manager and
  # waits for it, up to 2 s, whenever one is shown or hidden: the program
  # would freeze that long at every box. It draws them itself instead.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    </dev/null >>"$WINEPREFIX.log" 2>&1
  # In the session that made the prefix the RPC service never starts (Wine 8):
  # every program that opens a window, even off screen, then waits twice 10 s
  # for it. A second session starts it with the others.
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p </dev/null >>"$WINEPREFIX.log" 2>&1
  wine cmd /c exit </dev/null >>"$WINEPREFIX.log" 2>&1
}

kro_wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null || true; }
  return 0
}

# kro_windows_build DIR PREFIX [QT]: configures and builds the MinGW tree;
# with QT (the folder of a static Qt for Windows) the interface, its tests and
# the program too.
kro_windows_build() {
  local ui=(-DKRO_BUILD_UI=OFF)
  if [ -n "${3:-}" ]; then
    ui=(-DKRO_BUILD_UI=ON -DCMAKE_PREFIX_PATH="$3" -DQT_HOST_PATH=/usr)
    # A tree configured against another Qt keeps that one's package folders.
    if [ -f "$1/CMakeCache.txt" ] && ! grep -q "^CMAKE_PREFIX_PATH:[A-Z]*=$3\$" "$1/CMakeCache.txt"; then
      rm -f "$1/CMakeCache.txt"
    fi
  fi
  # Compiles are cached between runs, as natively (see kro_use_ccache).
  kro_use_ccache && ui+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The windows preset: Release at -O2 (not CMake's -O3, slower to compile),
  # as no debugger runs under Wine here, and debug information would make
  # every test program that links the static Qt some 70 MB; warnings are errors.
  cmake --preset windows -B "$1" --no-warn-unused-cli -DKRO_WINEPREFIX="$2" "${ui[@]}" >/dev/null
  cmake --build "$1" -j "$(nproc)"
}
