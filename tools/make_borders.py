#!/usr/bin/env python3
"""Builds data/borders.dat, the country borders of the world map, from the
Natural Earth 1:50m admin-0 countries of the npm package world-atlas
(countries-50m.json, TopoJSON).

A border is an arc that two countries share (the coastlines, arcs of one
country alone, are worldmap.dat's).  Each becomes a polyline in the format
of worldmap.dat: a "*" line, then "x<longitude>y<latitude>" points in
degrees with at most three decimals over as many "x" lines of at most 255
characters as it needs, cut where it crosses the 180-degree meridian.

Usage: tools/make_borders.py [--sources DIR] [--out DIR]
"""

import json

import datafiles
from make_worldmap import decoded_arcs, polyline_lines


def shared_arcs(topology):
    """The indices of the arcs that belong to two countries or more, in
    order.  A negative arc index ~i is arc i reversed."""
    owners = {}
    for country, geometry in enumerate(topology["objects"]["countries"]["geometries"]):
        polygons = geometry.get("arcs", [])
        if geometry["type"] == "Polygon":
            polygons = [polygons]
        for polygon in polygons:
            for ring in polygon:
                for index in ring:
                    owners.setdefault(index if index >= 0 else ~index, set()).add(country)
    return sorted(index for index, countries in owners.items() if len(countries) > 1)


def main():
    args = datafiles.arguments(__doc__.splitlines()[0])
    with datafiles.sources(args.sources) as sources:
        path = sources / "world-atlas" / "countries-50m.json"
        topology = json.loads(path.read_text(encoding="utf-8"))

    lines = [
        "* borders.dat: country borders, Natural Earth 1:50m admin-0 countries (public domain)",
        "* the arcs two countries share in countries-50m.json of the npm package world-atlas 2.0.2",
    ]
    arcs = decoded_arcs(topology)
    borders, polylines = polyline_lines(arcs[index] for index in shared_arcs(topology))
    lines.extend(borders)
    datafiles.write_text(args.out, "borders.dat", lines)
    print(f"borders.dat: {polylines} polylines")


if __name__ == "__main__":
    main()
