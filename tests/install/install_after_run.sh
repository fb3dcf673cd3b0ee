#!/bin/sh
# cmake --install after the README's run command alone (tools/build.sh run
# builds the program and starts it, without the test suite or the Python
# module): the build folder it leaves installs, and the installed program
# passes check_install.sh.
#   install_after_run.sh CMAKE BUILD_DIR PREFIX
set -eu
cmake=$1 build=$2 prefix=$3
here=$(cd "$(dirname "$0")" && pwd)
LUNOVIS_BUILD_DIR=$build "$here/../../tools/build.sh" run --version
exec "$here/check_install.sh" "$cmake" "$build" "$prefix"
