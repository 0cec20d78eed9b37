#!/bin/bash
# ./build.sh run   installs what is missing, builds and starts Orvanta
# ./build.sh test  installs what is missing, builds and runs every test,
#                  installs the Debian package, starts and removes it,
#                  then again under AddressSanitizer (with LeakSanitizer) and
#                  UndefinedBehaviorSanitizer, the threaded suites under ThreadSanitizer,
#                  then the fuzz targets for a bounded time
# ./build.sh package  builds the Debian package orvanta_VERSION_ARCH.deb here
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake make g++ pkg-config qt6-base-dev libx11-dev libxtst-dev libxi-dev libx11-xcb-dev libxcb-xtest0-dev libxinerama-dev libxrandr-dev fonts-wine librsvg2-bin libgtest-dev libwayland-dev zlib1g-dev)
package_packages=(dpkg-dev file)
test_packages=(desktop-file-utils appstream libgtk-3-bin xvfb xauth openbox xdotool x11-utils xclip zenity chromium featherpad gnome-text-editor mutter sway kwin-wayland xwayland dbus-daemon x11-xserver-utils clang libclang-rt-14-dev xserver-xephyr
    pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-gnome dbus-bin fuse3 qt6-wayland
    gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
jobs=$(nproc)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

install() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() { # folder, extra cmake arguments... [-- targets...]
    local dir=$1 args=() targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${args[@]}" >/dev/null
    cmake --build "$dir" -j"$jobs" "${targets[@]}"
}

package() { # the Debian package of build/, into this folder
    build build
    rm -f orvanta_*.deb
    (cd build && cpack -G DEB >/dev/null)
    mv build/orvanta_*.deb .
    ls orvanta_*.deb
}

case "${1:-}" in
run)
    install "${packages[@]}"
    build build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        install xvfb xauth openbox x11-utils
        echo "No display: starting Orvanta on a virtual one (Xvfb)." >&2
        exec tests/with-desktop.sh build/app/orvanta
    fi
    exec build/app/orvanta
    ;;
package)
    install "${packages[@]}" "${package_packages[@]}"
    package
    ;;
test)
    install "${packages[@]}" "${package_packages[@]}" "${test_packages[@]}"
    build build
    (cd build && ctest --output-on-failure -j"$jobs" -LE bench)
    package
    "${sudo[@]}" tests/package-test.sh orvanta_*.deb
    build build-sanitize -DORVANTA_SANITIZE=ON
    # LeakSanitizer included: no suite leaks, the toolkit's leaks neither.
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs" -LE 'fuzz|bench')
    # The suites whose code runs threads of its own (the clipboard, the
    # motion watch), built and run alone under ThreadSanitizer. The tests'
    # witnesses are started with fork and exec from a threaded process.
    tsan_suites=(x11_ClipboardTest x11_BackendTest)
    build build-tsan -DORVANTA_THREAD_SANITIZER=ON -- "${tsan_suites[@]}"
    (cd build-tsan && TSAN_OPTIONS=die_after_fork=0 ctest --output-on-failure -R "^($(IFS='|'; echo "${tsan_suites[*]}"))\$")
    build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DORVANTA_FUZZ=ON -- FuzzSeeds ListFileFuzz IniFileFuzz
    (cd build-fuzz && ctest --output-on-failure -L fuzz)
    ;;
*)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
