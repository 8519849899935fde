# Shared by ./run and ./test: installs the Debian packages the build and the tests need.
# Sourced, not run. Only what is missing is installed; apt-get update runs at most once.

TH_PACKAGES=(
  cmake ninja-build pkg-config g++ openssl ca-certificates
  libsqlite3-dev nlohmann-json3-dev libtomlplusplus-dev libcurl4-openssl-dev libssl-dev
  libboost-dev libicu-dev libstb-dev libjpeg62-turbo-dev libsecret-1-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  gnome-keyring dbus
  clang-19 libclang-rt-19-dev
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qttest
  xvfb xauth trayer ccache locales
  libglib2.0-dev libglib2.0-dev-bin libxcb1-dev
)

th_install_packages() {
  local missing=() p
  for p in "${TH_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "== installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q || return 1
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" || return 1
}

th_jobs() { echo "${TH_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# The compiler cache, when it is installed: keyed on paths relative to the source root, so that a
# clone in another folder reuses the entries of a build of the same sources. The cache's folder and
# size stay the user's: ccache's own default folder (under XDG_CACHE_HOME or ~/.cache) unless its
# configuration or environment names another, and 20 GB only where neither sets a size (ccache's
# 5 GB default holds about one build of each kind). Sets TH_CCACHE_ARGS to the CMake arguments that
# turn it on (empty without ccache).
th_ccache_setup() {
  TH_CCACHE_ARGS=()
  command -v ccache >/dev/null 2>&1 || return 0
  if [ "$(th_ccache_origin max_size)" = default ]; then
    export CCACHE_MAXSIZE=20G
  fi
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=1
  TH_CCACHE_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}

# Where ccache's setting KEY comes from: "default", "environment" or the configuration file that
# sets it (the parenthesised origin of `ccache --show-config`).
th_ccache_origin() {
  ccache --show-config 2>/dev/null | sed -n "s/^(\(.*\)) $1 = .*/\1/p"
}

# The flags of every fuzz run: the input size is fixed (libFuzzer otherwise derives it from the
# corpus), and the time and memory limits only catch a hang or a runaway allocation: every input
# of at most 8 KiB runs in milliseconds, so no machine is slow enough to reach them.
TH_FUZZ_FLAGS=(-max_len=8192 -timeout=60 -rss_limit_mb=4096)

# The sanitizers' settings of the tests and of the fuzz stage.
TH_ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
TH_UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Configures build/fuzz (clang's libFuzzer with ASan and UBSan) and builds, with JOBS jobs, the
# fuzz targets named (fuzz_json ...) or all of them; build/fuzz/fuzz_targets.txt lists every
# target. Needs th_ccache_setup first.
th_fuzz_build() {
  local jobs=$1
  shift
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE= -DTH_FUZZ=ON -DTH_TEST_HOOKS=ON \
    "${TH_CCACHE_ARGS[@]}" -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 \
    -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" >/dev/null &&
    cmake --build build/fuzz -j "$jobs" --target "${@:-fuzz_targets}"
}
