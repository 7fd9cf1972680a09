# Sourced by the build scripts: compiles go through ccache when it is there. Its folder
# lies outside the clone, so a fresh checkout (CI) reuses what earlier builds on this
# machine compiled; paths are taken relative to the clone so any clone hits the cache.
# Sets `launcher` to the CMake arguments that turn it on (empty without ccache).
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-/var/cache/arcade-bike-ccache}
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
  export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
  # A miss takes the headers from the compiler's own dependency file (-MD, which every
  # compile line has) instead of running the preprocessor once more before compiling.
  export CCACHE_DEPEND=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
