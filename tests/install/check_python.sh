#!/bin/sh
# The Python package installed each way the README gives, then imported by
# the interpreter from another folder and used: by cmake --install inside the
# prefix, by pip into a folder and into a virtual environment (on the build's
# own CMake folder, so that it takes seconds), and as the wheel pip builds.
#   check_python.sh PYTHON CMAKE BUILD_DIR SOURCE_DIR SCRATCH
set -eu
python=$1 cmake=$2 build=$3 source=$4 scratch=$5
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "check_python: $*" >&2; exit 1; }
export PYTHONDONTWRITEBYTECODE=1 PIP_DISABLE_PIP_VERSION_CHECK=1

# The package imported from FOLDER (on PYTHONPATH, or by INTERPRETER without it) is
# the one there, computes, and finds its data.
imports() {
    (cd / && if test $# = 2; then unset PYTHONPATH; else export PYTHONPATH="$1"; fi && "${2:-$python}" -c '
import sys, lunovis
assert lunovis.__file__.startswith(sys.argv[1] + "/"), lunovis.__file__
c = lunovis.crescent(lunovis.Place(21.4225, 39.8262, 277, "Asia/Riyadh"), "2024-03-11")
assert (c.letter, round(c.q, 3)) == ("A", 1.145), c
assert len(lunovis.coastlines()) == 1422
print(lunovis.__version__)' "$1") || fail "import lunovis from $1"
}

prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" || fail "cmake --install: $(cat "$scratch/install.log")"
outside=$(grep -E "^-- (Installing|Up-to-date): " "$scratch/install.log" | grep -v ": $prefix/" || true)
test -z "$outside" || fail "cmake --install wrote outside the prefix: $outside"
for site in "$prefix"/lib/python3*/*-packages; do test -d "$site/lunovis" || fail "no package in $site"; done
version=$(imports "$site")
test "$("$prefix/bin/lunovis" --version)" = "lunovis $version" || fail "__version__ $version is not the program's"

cd "$source"
pip() {
    interpreter=$1
    shift
    LUNOVIS_CMAKE_BUILD_DIR=$build "$interpreter" -m pip "$@" --no-build-isolation --no-deps --no-index --no-cache-dir . \
        >"$scratch/pip.log" 2>&1 || fail "pip $*: $(tail -20 "$scratch/pip.log")"
}
pip "$python" install --target "$scratch/target"
imports "$scratch/target" >/dev/null
"$python" -m venv --system-site-packages "$scratch/env" || fail "no virtual environment"
pip "$scratch/env/bin/python3" install
imports "$("$scratch/env/bin/python3" -c 'import sysconfig; print(sysconfig.get_path("platlib"))')" \
    "$scratch/env/bin/python3" >/dev/null
pip "$python" wheel --wheel-dir "$scratch/wheel"
"$python" -m zipfile -l "$scratch"/wheel/lunovis-"$version"-*.whl >"$scratch/wheel.txt" || fail "no wheel"
for file in lunovis/__init__.py lunovis/_core.cpython lunovis/_core.pyi lunovis/py.typed lunovis/data/worldmap.dat; do
    grep -q "^$file" "$scratch/wheel.txt" || fail "the wheel has no $file"
done
echo "the package imported from the prefix, a pip target and an environment, and whole in the wheel"
