#!/usr/bin/env python3
"""The young crescent's visibility over the world on one evening, drawn with matplotlib.

    PYTHONPATH=build/python python3 examples/visibility_map.py 2024-03-10 yallop map.png

Each place of a 1-degree grid is judged on its own evening; the zones are the criterion's
classes (Yallop's A to F), over the coastlines of the program's worldmap.dat.
"""

import argparse
import collections
import sys

import numpy

import lunovis

def compute(date, criterion, resolution=1.0, region=(-180, -60, 180, 60)):
    """The grid of lunovis.visibility_map and the number of places in each zone."""
    grid = lunovis.visibility_map(date, criterion, resolution, region)
    return grid, collections.Counter(grid["letter"].ravel().tolist())


def draw(grid, path, date, criterion):
    """Writes the map of the grid to path (PNG, SVG or PDF by its suffix)."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.colors
    import matplotlib.patches
    import matplotlib.pyplot as plt

    seen = set(grid["letter"][grid["visibility"] > 0].tolist())  # Odeh's D, Yallop's E, F are not;
    # the zones in the colours of the map command's pictures
    shown = [(letter, grid["texts"][letter], grid["colours"][letter]) for letter in sorted(seen)]
    index = numpy.full(grid["letter"].shape, numpy.nan)
    for i, (letter, _, _) in enumerate(shown):
        index[grid["letter"] == letter] = i
    figure, axes = plt.subplots(figsize=(12, 6), dpi=100)
    if shown:
        colours = matplotlib.colors.ListedColormap([colour for _, _, colour in shown])
        axes.pcolormesh(grid["lon"], grid["lat"], index, cmap=colours, vmin=-0.5, vmax=len(shown) - 0.5,
                        shading="nearest")
    for line in lunovis.coastlines():
        axes.plot(line[:, 0], line[:, 1], color="black", linewidth=0.5)
    axes.set_xlim(grid["lon"].min(), grid["lon"].max())
    axes.set_ylim(grid["lat"].min(), grid["lat"].max())
    axes.set_aspect("equal")
    axes.set_xlabel("longitude (degrees)")
    axes.set_ylabel("latitude (degrees)")
    new_moon = grid["new_moon"].strftime("%Y-%m-%d %H:%M UT")
    axes.set_title(f"Crescent visibility on the evening of {date} ({criterion}); new moon {new_moon}")
    handles = [matplotlib.patches.Patch(color=colour, label=text) for _, text, colour in shown]
    if handles:
        axes.legend(handles=handles, loc="lower left", fontsize="small")
    figure.savefig(path, bbox_inches="tight")
    plt.close(figure)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("date", help="the evening, YYYY-MM-DD")
    parser.add_argument("criterion", nargs="?", default="yallop", help="yallop (default), odeh, ... or 0-12")
    parser.add_argument("output", nargs="?", default="visibility.png", help="the image (default visibility.png)")
    parser.add_argument("--resolution", type=float, default=1.0, help="grid spacing in degrees (default 1)")
    args = parser.parse_args(argv)
    criterion = int(args.criterion) if args.criterion.isdigit() else args.criterion
    try:
        grid, counts = compute(args.date, criterion, args.resolution)
    except ValueError as error:  # a date, criterion or resolution the module does not take
        parser.error(str(error))
    print(f"{grid['lat'].size} places;", ", ".join(f"{k or 'no sunset'}: {n}" for k, n in sorted(counts.items())))
    draw(grid, args.output, args.date, args.criterion)
    print(f"wrote {args.output}")


if __name__ == "__main__":
    sys.exit(main())
