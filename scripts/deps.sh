# Sourced by the scripts in this folder: installs the Debian packages the
# build needs, only those that are missing, without asking.

# libgl-dev: Qt's Gui package asks for the OpenGL headers at configure time;
# xauth: xvfb-run needs it; clang-format: scripts/test checks the sources with it.
kro_packages_native="cmake ninja-build g++ ccache clang-format googletest libgtest-dev
  qt6-base-dev libgl-dev xvfb xauth fonts-dejavu-core fonts-noto-core fonts-open-sans fonts-noto-color-emoji"
# llvm: llvm-readobj, with which scripts/check-imports reads ordinary and delayed imports.
kro_packages_windows="g++-mingw-w64-x86-64-posix wine wine64 lld llvm"
# The Windows program driven on a virtual display: pointer input, screenshots.
kro_packages_windows_gui="xvfb xauth xdotool imagemagick"
# Building Qt for Windows from Debian's source package (scripts/build-qt-windows).
kro_packages_qt_source="dpkg-dev perl xz-utils qt6-base-dev-tools"

kro_missing_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

# Wine is installed with its recommended libraries, as on the machines where
# the Windows suite was proven; everything else without.
kro_install_packages() {
  local missing plain=() full=() p
  missing=$(kro_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "==> installing: $missing"
  for p in $missing; do
    case " $kro_packages_windows " in
      *" $p "*) full+=("$p") ;;
      *) plain+=("$p") ;;
    esac
  done
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  if [ ${#plain[@]} -gt 0 ]; then $sudo apt-get install -y -qq --no-install-recommends "${plain[@]}"; fi
  if [ ${#full[@]} -gt 0 ]; then $sudo apt-get install -y -qq "${full[@]}"; fi
}

# Compiles go through ccache when it is there, except in CI: a fresh machine
# starts with an empty cache, and filling it only costs time.
kro_use_ccache() {
  [ "${CI:-}" != true ] && command -v ccache >/dev/null
}
