#!/bin/sh
# Links a Windows program with ld.lld instead of GNU ld. gcc runs every
# subcommand through this wrapper (-wrapper <this>,<ld.lld>); the link step
# (collect2) is handed to ld.lld in its MinGW mode with the same arguments,
# without the LTO plugin options meant for GNU ld. Everything else runs as is.
# GNU ld 2.40 leaves the load-configuration directory empty; ld.lld fills it
# from the program's _load_config_used. (gcc's -fuse-ld=lld is ignored by
# Debian's MinGW gcc, which always runs the linker it was built with.)
lld=$1
shift
case "$1" in
  */collect2)
    shift
    skip=0
    for arg in "$@"; do
      shift
      if [ "$skip" = 1 ]; then
        skip=0
        continue
      fi
      case "$arg" in
        -plugin) skip=1 ;;
        -plugin-opt=*) ;;
        *) set -- "$@" "$arg" ;;
      esac
    done
    exec "$lld" "$@"
    ;;
esac
exec "$@"
