#!/bin/sh
# The program installed under a prefix of its own and run from another folder:
# it finds its catalogues and web page in <prefix>/share/lunovis and draws
# them, and its modules in its lib folder; the description of its outputs
# and their schemas are there; its manual page renders and
# its bash completion parses; with the data folder gone, a command that needs
# a catalogue fails in one line.
#   check_install.sh CMAKE BUILD_DIR PREFIX
set -eu
cmake=$1 build=$2 prefix=$3
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
lunovis=$prefix/bin/lunovis
cd /
fail() { echo "check_install: $*" >&2; exit 1; }

"$lunovis" starchart --png "$prefix/chart.png" --date 2024-03-11 >/dev/null || fail "starchart"
"$lunovis" map --date 2024-03-10 --resolution 5 --png "$prefix/map.png" >/dev/null || fail "map --png"
"$lunovis" closeup --craters --crater-names --png "$prefix/moon.png" --date 2024-03-20 >/dev/null || fail "closeup --craters"
for image in chart map moon; do test -s "$prefix/$image.png" || fail "no $image.png"; done
test -s "$prefix/share/lunovis/web/index.html" || fail "no web page"
test -s "$prefix/share/doc/lunovis/output.md" || fail "no output.md"
test -s "$prefix/share/doc/lunovis/schema/summary.schema.json" || fail "no schemas"
# The modules are found and loaded: the place names' (a name with an
# accent), the web server's (here without its coastline) and the window
# frontend's, when the build has one (here without a display).
said=$("$lunovis" summary --place "Zürich" --date 2024-03-11 2>&1 | grep -m1 Name || true)
test "$said" = "  Name              ZURICH" || fail "summary --place Zürich: $said"
said=$("$lunovis" serve --data-dir / 2>&1 || true)
test "$said" = "lunovis serve: cannot read the coastline worldmap.dat" || fail "serve: $said"
if test -e "$build/src/lunovis-window.so"; then
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$lunovis" --frontend=window 2>&1 </dev/null || true)
    test "$said" = "lunovis: cannot open a window: there is no display" || fail "--frontend=window: $said"
fi

page=$prefix/share/man/man1/lunovis.1
test -s "$page" || fail "no manual page"
if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$page" >"$prefix/man.txt" 2>"$prefix/man.err"
    grep -q "lunovis summary" "$prefix/man.txt" || fail "the manual page does not render"
    test ! -s "$prefix/man.err" || fail "man -l: $(cat "$prefix/man.err")"
    grep -q "share/doc/lunovis/output.md" "$prefix/man.txt" || fail "the manual page does not name output.md"
fi
bash -n "$prefix/share/bash-completion/completions/lunovis" || fail "the completion does not parse"

mv "$prefix/share/lunovis" "$prefix/share/lunovis.away"
for command in "starchart --png $prefix/x.png" "sky --png $prefix/x.png" "map --png $prefix/x.png --resolution 10" \
               "scan --png $prefix/x.png --step 5" "closeup --craters --png $prefix/x.png"; do
    # shellcheck disable=SC2086
    if "$lunovis" $command >"$prefix/out.txt" 2>"$prefix/err.txt"; then fail "$command: exit 0 without its catalogue"; fi
    test "$(wc -l <"$prefix/err.txt")" -eq 1 || fail "$command: not one line: $(cat "$prefix/err.txt")"
done
echo "installed under $prefix: catalogues found from /, one line without them"
