#!/usr/bin/env bash
# Installs what the build needs (Debian packages), builds, and then either
# starts the program or runs the test suite.
#   tools/build.sh run [lunovis options...]
#   tools/build.sh test
# The build folder is build/ unless LUNOVIS_BUILD_DIR names another; the jobs
# are as many as the processors unless CMAKE_BUILD_PARALLEL_LEVEL says.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LUNOVIS_BUILD_DIR:-$here/build}
packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev libpng-dev libsdl2-dev
          libhowardhinnant-date-dev tzdata libicu-dev libcli11-dev libcpp-httplib-dev nlohmann-json3-dev libical-dev
          python3)  # python3: the layer check of every build (tools/check_layers.py)
# The test run also builds with clang's sanitizers and libFuzzer (tools/reliability.sh),
# builds and tests the Python module (pytest, with its map example drawn by matplotlib),
# and drives the web page in headless Chromium from Node and loads its server with wrk.
# It installs the Python package with pip (setuptools, wheel, venv), reads the calendar's
# iCalendar files back (python3-icalendar; libical, above, since the tests are configured
# with every build) and checks the service unit (systemd).
if [ "${1:-run}" = test ]; then
    packages+=(clang libclang-rt-dev pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib python3-jsonschema
               python3-pip python3-setuptools python3-wheel python3-venv python3-icalendar systemd
               librsvg2-bin chromium wrk)
    # Node's own packages may come from elsewhere than Debian (they bring npm along).
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
fi

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

case "${1:-run}" in
run)
    # The program alone (with its catalogues and web page beside it), not the tests.
    cmake --build "$build" -j "$jobs" --target lunovis lunovis_web_files
    shift || true
    exec "$build/src/lunovis" "$@"
    ;;
test)
    cmake --build "$build" -j "$jobs"
    (cd "$build" && ctest --output-on-failure -j "$jobs")
    exec "$here/tools/reliability.sh"
    ;;
*)
    echo "usage: tools/build.sh run [options] | tools/build.sh test" >&2
    exit 2
    ;;
esac
