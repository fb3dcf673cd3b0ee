#!/usr/bin/python3
"""Builds tests/fixtures/reference-yallop.txt, independent reference values
for the quantities of Yallop's crescent-visibility test at apparent sunset,
from PyEphem (the Debian package python3-ephem).

Usage: /usr/bin/python3 tools/make_yallop_reference.py [--out FILE]

Run it with Debian's /usr/bin/python3 (apt-get install python3-ephem).  The
output depends only on the PyEphem version, which is written into the
file's header; running the script twice gives the same bytes.

The evenings are those of the local dates on which a new moon falls and of
the two dates after it, at places spread over the latitudes, in lunations
spread over the seasons and the years 1985 to 2043.

The conventions are those of tools/make_reference.py, whose helpers are
used here: the Sun and the Moon are taken at the dynamical instant equal to
the program's UT (PyEphem is asked for UT minus its own Delta T), the
Earth's rotation at the real UT (PyEphem's apparent sidereal time), and
apparent sunset is the Sun's centre at a geocentric altitude of -50
arcminutes in the zone-time day of the date (found by the same root
search).  At that instant:

  ARCV  the geocentric airless altitude of the Moon's centre minus that of
        the Sun's centre, both from the geocentric apparent places at the
        geodetic latitude of the place;
  ARCL  the angle between the geocentric apparent places of the Moon and
        the Sun;
  W'    the topocentric crescent width SD' (1 - cos ARCL), where SD' is the
        angle the Moon's radius (0.272481 Earth radii of 6378.14 km)
        subtends at the observer: the observer on the reference ellipsoid
        (polar/equatorial radius 0.99664719) at the place's height, the Moon
        at its geocentric apparent place and distance;
  q     (ARCV - (11.8371 - 6.3226 W' + 0.7319 W'^2 - 0.1018 W'^3)) / 10.
"""

import argparse
import math
import pathlib

import ephem

import make_reference as ref

DEG = math.pi / 180
EARTH_RADIUS_KM = 6378.14
EARTH_FLATTENING = 0.99664719  # polar / equatorial radius
MOON_RADIUS_RATIO = 0.272481

# name, latitude (north +), longitude (east +), time zone (hours east +), height (m)
PLACES = [
    ("Reykjavik", 64.1466, -21.9426, 0, 0),
    ("Greenwich", 51.4769, -0.0005, 0, 0),
    ("Tokyo", 35.6762, 139.6503, 9, 40),
    ("LosAngeles", 34.0522, -118.2437, -8, 90),
    ("Karachi", 24.8607, 67.0011, 5, 8),
    ("Mecca", 21.4225, 39.8262, 3, 277),
    ("Honolulu", 21.3069, -157.8583, -10, 5),
    ("KualaLumpur", 3.1390, 101.6869, 8, 60),
    ("Quito", -0.1807, -78.4678, -5, 2850),
    ("Nairobi", -1.2921, 36.8219, 3, 1795),
    ("Jakarta", -6.2088, 106.8456, 7, 8),
    ("Sydney", -33.8688, 151.2093, 10, 58),
    ("CapeTown", -33.9249, 18.4241, 2, 0),
    ("Santiago", -33.4489, -70.6693, -4, 570),
    ("Ushuaia", -54.8019, -68.3030, -3, 0),
]

# The first new moon after the first of these months is taken, a different
# set of months for each place so that the seasons and years are spread.
MONTHS = [(1, 1), (4, 4), (7, 7), (10, 10)]
FIRST_YEAR = 1985
YEAR_STEP = 3


def lunations(index):
    """(year, month) after which the new moons of one place are taken."""
    start = FIRST_YEAR + (index * 7) % 50
    return [(start + YEAR_STEP * k, (m + index) % 12 + 1) for k, (m, _) in enumerate(MONTHS)]


def local_date(ut, zone):
    """The calendar date (y, m, d) of a UT instant in the zone's time."""
    y, m, d, _, _, _ = ephem.Date(ut + zone / 24).tuple()
    return y, m, d


def observer_vector(lat, height, sidereal):
    """The observer's geocentric position (km) in the frame of the true
    equator and equinox of date."""
    phi = lat * DEG
    u = math.atan(EARTH_FLATTENING * math.tan(phi))
    rho_sin = EARTH_FLATTENING * math.sin(u) + height / 6378140 * math.sin(phi)
    rho_cos = math.cos(u) + height / 6378140 * math.cos(phi)
    return (EARTH_RADIUS_KM * rho_cos * math.cos(sidereal), EARTH_RADIUS_KM * rho_cos * math.sin(sidereal),
            EARTH_RADIUS_KM * rho_sin)


def unit(ra, dec):
    return (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec))


def altitude(lat, ra, dec, sidereal):
    """Geometric altitude (radians) of an apparent place at a local sidereal time."""
    phi = lat * DEG
    h = sidereal - ra
    return math.asin(math.sin(phi) * math.sin(dec) + math.cos(phi) * math.cos(dec) * math.cos(h))


def local_sidereal(lat, lon, ut):
    """PyEphem's apparent local sidereal time (radians) at the UT instant ut."""
    observer = ephem.Observer()
    observer.lon, observer.lat = lon * DEG, lat * DEG
    observer.date = ephem.Date(ut)
    return float(observer.sidereal_time())


def yallop_at(lat, lon, height, ut):
    """ARCL, ARCV (degrees), W' (arcminutes) and q at the UT instant ut."""
    sun_ra, sun_dec, _ = ref.apparent_place(ephem.Sun(), ut)
    moon_ra, moon_dec, moon_km = ref.apparent_place(ephem.Moon(), ut)
    sidereal = local_sidereal(lat, lon, ut)

    s, m = unit(sun_ra, sun_dec), unit(moon_ra, moon_dec)
    arcl = math.degrees(math.acos(max(-1.0, min(1.0, sum(a * b for a, b in zip(s, m))))))
    arcv = math.degrees(altitude(lat, moon_ra, moon_dec, sidereal) - altitude(lat, sun_ra, sun_dec, sidereal))
    o = observer_vector(lat, height, sidereal)
    topocentric_km = math.dist(tuple(moon_km * c for c in m), o)
    semi_diameter = math.degrees(math.asin(MOON_RADIUS_RATIO * EARTH_RADIUS_KM / topocentric_km)) * 60
    width = semi_diameter * (1 - math.cos(arcl * DEG))
    p = -6.3226 * width + 0.7319 * width ** 2 - 0.1018 * width ** 3
    q = (arcv - (p + 11.8371)) / 10
    return arcl, arcv, width, q


HEADER = """\
# Reference values for Yallop's crescent test at apparent sunset, made by
# tools/make_yallop_reference.py with PyEphem {version} (Debian python3-ephem).
# Positions are at the dynamical instant equal to the given UT (the program
# reads UT as TD); PyEphem was asked for UT - its own Delta T.  The Earth's
# rotation is PyEphem's apparent sidereal time at the UT.
#
# YALLOP place latitude longitude zone_hours height_m year month day sunset_ut arcl arcv width q
#   the evening of the local date (year month day) at the place; latitude
#   north +, longitude east +, zone in hours east +, height in metres;
#   sunset_ut: apparent sunset (the Sun's centre at -50' geocentric altitude)
#   in UT hours from 0h UT of the date; arcl, arcv in degrees (geocentric,
#   airless); width: the topocentric crescent width W' in minutes of arc;
#   q: Yallop's q from ARCV and W'.  Evenings before the conjunction are
#   included; q is given whatever the sign of ARCV.
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    root = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--out", type=pathlib.Path, default=root / "tests/fixtures/reference-yallop.txt")
    args = parser.parse_args()

    lines = [HEADER.format(version=ephem.__version__)]
    for index, (name, lat, lon, zone, height) in enumerate(PLACES):
        sun = ref.Horizon(lat, lon, ephem.Sun())
        for year, month in lunations(index):
            new_moon = float(ephem.next_new_moon(ephem.Date((year, month, 1))))
            first = local_date(new_moon, zone)
            for offset in range(3):
                y, m, d = local_date(ref.day_number(*first) + offset + 0.5, 0)
                d0 = ref.day_number(y, m, d)
                _, sets, _ = ref.crossings(sun, d0 - zone / 24, d0 + 1 - zone / 24)
                if len(sets) != 1:
                    continue
                sunset = sets[0]
                arcl, arcv, width, q = yallop_at(lat, lon, height, sunset)
                lines.append(f"YALLOP {name} {lat} {lon} {zone} {height} {y} {m} {d} "
                             f"{(sunset - d0) * 24:.6f} {arcl:.5f} {arcv:.5f} {width:.5f} {q:.5f}\n")

    args.out.write_text("".join(lines))


if __name__ == "__main__":
    main()
