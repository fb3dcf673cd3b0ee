#!/usr/bin/env python3
"""Builds data/worldmap.dat, the coastlines of the world map, from the
Natural Earth 1:50m land polygons of the npm package world-atlas
(land-50m.json, TopoJSON).

Every polygon ring becomes a polyline closed on its first point, started by
a "*" line and written as "x<longitude>y<latitude>" points in degrees with
at most three decimals, over as many "x" lines of at most 255 characters as
it needs.  Two changes keep the flat map clean: a ring that crosses the
180-degree meridian is cut there (the crossing is written at +180 to end one
polyline and at -180 to start the next), and the ring that only closes
Antarctica along the bottom edge of the grid, at the pole, is left out.

Usage: tools/make_worldmap.py [--sources DIR] [--out DIR]
"""

import json

import datafiles

DECIMALS = 3


def decoded_arcs(topology):
    """The arcs as lists of (longitude, latitude): delta-encoded quantised
    positions, summed and then scaled and translated."""
    (scale_x, scale_y), (shift_x, shift_y) = topology["transform"]["scale"], topology["transform"]["translate"]
    arcs = []
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * scale_x + shift_x, y * scale_y + shift_y))
        arcs.append(points)
    return arcs


def rings(topology):
    """Every ring of every polygon of the land object, as a closed list of
    points.  A negative arc index ~i is arc i reversed; consecutive arcs
    share their joining point, kept once."""
    arcs = decoded_arcs(topology)
    for geometry in topology["objects"]["land"]["geometries"]:
        polygons = geometry["arcs"] if geometry["type"] == "MultiPolygon" else [geometry["arcs"]]
        for polygon in polygons:
            for ring in polygon:
                points = []
                for index in ring:
                    arc = arcs[index] if index >= 0 else arcs[~index][::-1]
                    points.extend(arc if not points else arc[1:])
                yield points


def polyline_lines(point_lists):
    """The lines of polylines of (longitude, latitude) points in degrees,
    rounded and cut at the 180-degree meridian: a "*" line, then the point
    lines of each piece; and the number of pieces."""
    lines, pieces = [], 0
    for points in point_lists:
        rounded = [(round(longitude, DECIMALS), round(latitude, DECIMALS)) for longitude, latitude in points]
        for piece in datafiles.split_at_seam(rounded, -180.0, 180.0, DECIMALS):
            lines.append("*")
            lines.extend(datafiles.point_lines(piece, DECIMALS))
            pieces += 1
    return lines, pieces


def main():
    args = datafiles.arguments(__doc__.splitlines()[0])
    with datafiles.sources(args.sources) as sources:
        path = sources / "world-atlas" / "land-50m.json"
        topology = json.loads(path.read_text(encoding="utf-8"))
    south_edge = topology["transform"]["translate"][1]

    lines = [
        "* worldmap.dat: coastlines, Natural Earth 1:50m land polygons (public domain)",
        "* taken from land-50m.json of the npm package world-atlas 2.0.2",
    ]
    coasts, polylines = polyline_lines(
        ring for ring in rings(topology) if not all(latitude == south_edge for _, latitude in ring))
    lines.extend(coasts)
    datafiles.write_text(args.out, "worldmap.dat", lines)
    print(f"worldmap.dat: {polylines} polylines")


if __name__ == "__main__":
    main()
