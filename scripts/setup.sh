# Shared by scripts/run, scripts/test and scripts/fuzz: installs what is missing, configures and
# builds. Sourced, not run: sets ROOT and BUILD.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${NODARA_BUILD_DIR:-$ROOT/build}

install_missing_packages()
{
    local missing=()
    while read -r pkg; do
        [ -z "$pkg" ] && continue
        case "$pkg" in \#*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done < "$ROOT/scripts/debian-packages.txt"
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# The tests of decimal-point handling need a locale whose decimal point is a comma.
install_decimal_comma_locale()
{
    locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
    echo "Generating the de_DE.UTF-8 locale"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen \
        || echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null
}

# Every sanitizer report fails the program that made it; leaks are reported at exit, except
# what the suppression list names (Qt's and the system libraries' own). The leak checker's own
# record of dynamic thread-local blocks goes wrong on this C library once enough shared objects
# hold thread-locals (its scan then faults at exit); the blocks stay reachable through each
# thread's own TLS, so the scan finds what they hold without that record.
export_sanitizer_options()
{
    export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0
}

# How ccache is run. The build folder keeps these in its compiler launcher, so a plain
# `ninja -C build` runs ccache the same way as the scripts do.
# - Precompiled headers only hit the cache when ccache may ignore their time stamps.
# - Paths under the project's root are hashed relative to it, so another clone hits the same cache.
# - Debug info would otherwise tie each object to its build folder's absolute path.
# - Results are found only by the sources' and headers' own bytes (depend mode), never by their
#   preprocessed text: a precompiled header found by its text alone could come from a clone whose
#   header differs in a comment, and the compiler then reads that header again on top of it
#   ("redefinition of struct HWND__").
ccache_settings()
{
    echo CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    echo CCACHE_BASEDIR="$ROOT"
    echo CCACHE_NOHASHDIR=1
    echo CCACHE_DEPEND=1
}

# Extra arguments go to the first configuration of $BUILD.
configure_and_build()
{
    local setting
    while read -r setting; do
        export "${setting?}"
    done < <(ccache_settings)
    local launcher=()
    if command -v ccache >/dev/null; then
        local command
        command="env;$(ccache_settings | paste -sd';');ccache"
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$command" -DCMAKE_C_COMPILER_LAUNCHER="$command")
    fi
    if [ ! -f "$BUILD/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=${NODARA_BUILD_TYPE:-RelWithDebInfo} \
            "${launcher[@]}" "$@"
    fi
    cmake --build "$BUILD" -- -j"${NODARA_JOBS:-$(nproc)}"
}
