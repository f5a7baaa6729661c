# Installs the Debian packages a build needs, through sudo when not root. Sourced by the
# other scripts; "deps_install PACKAGE..." installs only what is missing.
deps_install() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libpng-dev libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont libsqlite3-dev qt6-base-dev fonts-liberation
    libfreetype-dev fonts-dejavu-core espeak-ng sox)
# Xvfb and xdotool: a real X server for the tests that use a desktop program's dialogs.
TEST_PACKAGES=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool)
