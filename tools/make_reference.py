#!/usr/bin/python3
"""Builds tests/fixtures/reference-ephemeris.txt, independent reference
values for the program's Sun, Moon, rise and set, phase and libration
computations, from PyEphem (the Debian package python3-ephem).

Usage: /usr/bin/python3 tools/make_reference.py [--out FILE]

Run it with Debian's /usr/bin/python3 (apt-get install python3-ephem): a
python3 found first on PATH may be a separate build that does not see
Debian's packages.  The output depends only on the PyEphem version, which
is written into the file's header; running the script twice gives the same
bytes.

Time scales.  The program evaluates the Sun and the Moon at
DayNumber + UT/24 without adding Delta T: it treats the universal time it
is given as dynamical time.  PyEphem's dates are UT and it adds its own
Delta T before it evaluates its theories.  So every position here is taken
at the dynamical instant equal to the program's UT: PyEphem is asked for
the UT instant t - DeltaT(t), where DeltaT is PyEphem's own
(ephem.delta_t).  The Earth's rotation stays at the real UT t: the sidereal
time, hour angles and altitudes of the rise and set search are PyEphem's
apparent sidereal time at t.  That is what the program computes: the
positions of DayNumber + UT/24 taken as TD, the sidereal time of UT.

Phases come out of the program in TD, so the reference gives them as a
Julian Ephemeris Day: PyEphem's UT instant of the phase plus PyEphem's
Delta T at that instant (the dynamical instant PyEphem itself solved for).

The librations are PyEphem's (Moshier's series fitted to JPL DE403:
total optical and physical libration, geocentric).  That series takes the
Julian date it is given as dynamical time, so it is called with the
program's instant itself, without the Delta T shift.

PyEphem's own colongitude (Moon.colong) comes from a short approximate
theory that is off by up to a few tenths of a degree, too coarse to test
against.  The colongitude here is built instead from PyEphem's accurate
positions: the direction from the Moon to the Sun (geocentric Sun minus
geocentric Moon, mean ecliptic and equinox of date) is turned into
selenographic coordinates with the mean orientation of the Moon (Cassini's
laws: the lunar equator inclined 1.54242 degrees to the ecliptic, its
descending node on the ascending node of the orbit, the prime meridian at
the mean longitude of the Moon plus 180 degrees; the mean elements of
Moshier's DE404 fit), and the colongitude is 90 degrees minus the Sun's
selenographic longitude.  The physical libration (below 0.04 degree) is left
out.  As a check, the same frame applied to the direction from the Moon to
the Earth must reproduce PyEphem's DE403 librations to within 0.1 degree,
or the script stops.

Rise and set follow the program's definitions, found by our own root search
on PyEphem's positions in the zone-time day of the date (0h to 24h zone
time, no summer time):
  Sun: its centre at a geocentric altitude of -50 arcminutes (34' of
    refraction and 16' of semi-diameter; the apparent sunrise and sunset);
  Moon: its centre at a geocentric altitude of pi - s - 34', where pi is
    the horizontal parallax arcsin(6378.14 km / distance) and
    s = arcsin(0.2725 sin pi) the semi-diameter: the upper limb 34'
    below the horizon as seen from the Earth's surface.
No dip of the horizon (height 0, geocentric positions), no refraction
model beyond the fixed 34'.  The altitude is the geometric one of the
geocentric apparent place at the geodetic latitude of the place.
"""

import argparse
import math
import pathlib
import random

import ephem

DEG = math.pi / 180
ARCSEC = DEG / 3600
AU_KM = 149597870.7
EARTH_RADIUS_KM = 6378.14
MOON_RADIUS_RATIO = 0.2725
REFRACTION = 34 / 60 * DEG
SUN_DEPRESSION = 50 / 60 * DEG
LUNAR_EQUATOR_INCLINATION = 1.54242 * DEG

# name, latitude (north +), longitude (east +), time zone (hours east +)
PLACES = [
    ("Greenwich", 51.4769, -0.0005, 0),
    ("Mecca", 21.4225, 39.8262, 3),
    ("Jakarta", -6.2088, 106.8456, 7),
    ("Sydney", -33.8688, 151.2093, 10),
    ("CapeTown", -33.9249, 18.4241, 2),
    ("LosAngeles", 34.0522, -118.2437, -8),
    ("Santiago", -33.4489, -70.6693, -4),
    ("Tromso", 69.6492, 18.9553, 1),
]


# Places and dates where the Moon's rising or setting lies near the edge of
# the day: a fixed pseudo-random sweep (the same seed gives the same rows)
# and the cases that showed the neighbouring day's event.
SWEEP_SEED = 18
SWEEP_SIZE = 400
MOON_EDGE_CASES = [
    ("Edge", 0.777, -165.697, -11, (1991, 11, 14)),
    ("Edge", 29.0, -81.0, -5, (2019, 12, 13)),
    ("Edge", -61.0, 103.0, 7, (1944, 4, 9)),
]


def sweep_cases():
    """(name, latitude, longitude, zone, date): whole-hour zones of the
    longitude, latitudes within 60 degrees, dates 1900-2100."""
    rng = random.Random(SWEEP_SEED)
    cases = list(MOON_EDGE_CASES)
    for _ in range(SWEEP_SIZE):
        lat = round(rng.uniform(-60, 60), 3)
        lon = round(rng.uniform(-180, 180), 3)
        day = ephem.Date((1900, 1, 1)) + rng.randrange(73048)
        y, m, d = ephem.Date(day).triple()
        cases.append(("Sweep", lat, lon, round(lon / 15), (y, m, int(d))))
    return cases


def spread_dates():
    """Dates spread over 1900-2100 with varying months and days, and the
    dates around the calendar and table edges that matter."""
    dates = []
    for i in range(41):
        dates.append((1900 + 5 * i, 1 + (5 * i) % 12, 1 + (7 * i) % 28))
    dates += [
        (1900, 1, 1), (1900, 2, 28), (1900, 3, 1), (1987, 12, 31), (1988, 1, 1),
        (1999, 12, 31), (2000, 1, 1), (2000, 2, 29), (2000, 3, 20), (2010, 12, 31),
        (2011, 1, 1), (2024, 6, 21), (2024, 12, 21), (2100, 2, 28), (2100, 3, 1),
        (2100, 12, 31),
    ]
    return sorted(set(dates))


def day_number(y, m, d):
    """The program's DayNumber of 0h of a Gregorian date: JD - 2415020,
    which is also PyEphem's date value of that instant."""
    return float(ephem.Date((y, m, d)))


def ut_for_dynamical(td):
    """The UT instant at which PyEphem's dynamical time equals td."""
    ut = td
    for _ in range(3):
        ut = td - ephem.delta_t(ephem.Date(ut)) / 86400
    return ephem.Date(ut)


def apparent_place(body, td):
    """Geocentric apparent RA, Dec (radians) and distance (km) at the
    dynamical instant td."""
    body.compute(ut_for_dynamical(td))
    return float(body.g_ra), float(body.g_dec), body.earth_distance * AU_KM


def ecliptic_vector(body, ut):
    """Geocentric position (km) of the body on the mean ecliptic and
    equinox of date, astrometric (light time, no aberration, no nutation)."""
    body.compute(ut, epoch=ut)
    ecl = ephem.Ecliptic(ephem.Equatorial(body.a_ra, body.a_dec, epoch=ut), epoch=ut)
    r = body.earth_distance * AU_KM
    lon, lat = float(ecl.lon), float(ecl.lat)
    return (r * math.cos(lat) * math.cos(lon), r * math.cos(lat) * math.sin(lon), r * math.sin(lat))


def mean_lunar_elements(td):
    """Moon's mean longitude L and argument of latitude F (radians) from
    Moshier's DE404 fit; the node is L - F."""
    t = (td + 2415020 - 2451545) / 36525
    f = (335779.55755 + (1739527263.0983 - 2.079419901760e-01) * t
         + ((-9.646018347184e-06 * t - 1.138215912580e-03) * t - 1.312045233711e+01) * t * t)
    l = (785939.95571 + (1732564372.83264 - 6.784914260953e-01) * t
         + ((-8.466472828815e-05 * t + 5.722859298199e-03) * t - 5.663161722088e+00) * t * t)
    return l * ARCSEC, f * ARCSEC


def selenographic(direction, node, f):
    """Selenographic longitude and latitude (radians, east +) of a direction
    seen from the Moon's centre, in the Moon's mean orientation."""
    x, y, z = direction
    w = math.atan2(y, x) - node
    beta = math.atan2(z, math.hypot(x, y))
    x1 = math.cos(beta) * math.cos(w)
    y1 = math.cos(beta) * math.sin(w)
    z1 = math.sin(beta)
    x2 = x1
    y2 = y1 * math.cos(LUNAR_EQUATOR_INCLINATION) - z1 * math.sin(LUNAR_EQUATOR_INCLINATION)
    z2 = z1 * math.cos(LUNAR_EQUATOR_INCLINATION) + y1 * math.sin(LUNAR_EQUATOR_INCLINATION)
    lon = math.atan2(y2, x2) - (f + math.pi)
    lon = math.remainder(lon, 2 * math.pi)
    return lon, math.asin(z2)


def moon_orientation(td):
    """Librations (PyEphem) and colongitude (built here) in degrees at the
    dynamical instant td."""
    moon = ephem.Moon()
    moon.compute(ephem.Date(td))  # the libration series reads its date as TD
    lib_lon, lib_lat = math.degrees(moon.libration_long), math.degrees(moon.libration_lat)

    ut = ut_for_dynamical(td)
    m = ecliptic_vector(ephem.Moon(), ut)
    s = ecliptic_vector(ephem.Sun(), ut)
    l_mean, f = mean_lunar_elements(td)
    node = l_mean - f
    earth_lon, earth_lat = selenographic(tuple(-c for c in m), node, f)
    sun_lon, _ = selenographic(tuple(a - b for a, b in zip(s, m)), node, f)
    dl = math.degrees(math.remainder(earth_lon - math.radians(lib_lon), 2 * math.pi))
    db = math.degrees(earth_lat) - lib_lat
    if abs(dl) > 0.1 or abs(db) > 0.1:
        raise SystemExit(f"lunar frame check failed at {ephem.Date(td)}: {dl:.3f} {db:.3f} degrees")
    colong = (90 - math.degrees(sun_lon)) % 360
    return lib_lon, lib_lat, colong


class Horizon:
    """Geocentric altitude of the Sun or the Moon above a place, minus the
    altitude its rise and set are defined by."""

    def __init__(self, lat, lon, body):
        self.lat = lat * DEG
        self.observer = ephem.Observer()
        self.observer.lon = lon * DEG
        self.observer.lat = lat * DEG
        self.observer.pressure = 0
        self.body = body

    def __call__(self, ut):
        ra, dec, dist = apparent_place(self.body, ut)  # TD instant = UT
        self.observer.date = ephem.Date(ut)
        h = float(self.observer.sidereal_time()) - ra
        alt = math.asin(math.sin(self.lat) * math.sin(dec)
                        + math.cos(self.lat) * math.cos(dec) * math.cos(h))
        if isinstance(self.body, ephem.Sun):
            return alt + SUN_DEPRESSION
        parallax = math.asin(EARTH_RADIUS_KM / dist)
        semi = math.asin(MOON_RADIUS_RATIO * math.sin(parallax))
        return alt - (parallax - semi - REFRACTION)


def crossings(f, start, end, step=1 / 144):
    """Risings and settings of f (zero crossings upwards and downwards) in
    [start, end), refined by bisection to about 0.01 second."""
    rises, sets = [], []
    a, fa = start, f(start)
    always_above = fa > 0
    always_below = fa < 0
    n = round((end - start) / step)
    for i in range(1, n + 1):
        b = start + i * step
        fb = f(b)
        always_above &= fb > 0
        always_below &= fb < 0
        if (fa > 0) != (fb > 0):
            lo, hi, flo = a, b, fa
            while hi - lo > 1e-7:
                mid = (lo + hi) / 2
                fm = f(mid)
                if (fm > 0) == (flo > 0):
                    lo, flo = mid, fm
                else:
                    hi = mid
            t = (lo + hi) / 2
            if t < end:
                (rises if fb > 0 else sets).append(t)
        a, fa = b, fb
    status = 1 if always_above else 2 if always_below else 0
    return rises, sets, status


def event_text(events, d0):
    """UT hours from 0h UT of the date, or why there is no single event."""
    if len(events) == 1:
        return f"{(events[0] - d0) * 24:.5f}"
    return "none" if not events else "two"


HEADER = """\
# Reference values for the program's astronomy, made by tools/make_reference.py
# with PyEphem {version} (Debian python3-ephem).  All angles in degrees.
# Positions are at the dynamical instant equal to the given UT (the program
# reads UT as TD); PyEphem was asked for UT - its own Delta T.
#
# POS year month day ut_hours sun_ra sun_dec moon_ra moon_dec moon_dist_km lib_long lib_lat colong
#   geocentric apparent places (true equator and equinox of date) of the Sun
#   and the Moon, the Moon's distance from the Earth's centre, the total
#   geocentric librations in longitude and latitude (PyEphem, DE403 series)
#   and the Sun's selenographic colongitude (mean lunar orientation).
#
# RISE place latitude longitude zone_hours year month day sun_status sunrise sunset moon_status moonrise moonset
#   events in the zone-time day of the date (0h to 24h zone time), as UT
#   hours counted from 0h UT of the date (so from -zone to 24 - zone);
#   "none" when the body does not cross that altitude in the day, "two"
#   when it does so twice.  Status 0 crosses, 1 stays above all day, 2 stays
#   below.  Sun: centre at -50' geocentric altitude.  Moon: centre at
#   pi - s - 34' geocentric altitude (pi horizontal parallax, s = asin(0.2725 sin pi)).
#   Latitude north +, longitude east +, zone in hours east +.  Place Sweep:
#   pseudo-random places and dates; Edge: days whose Moon events lie near
#   the edge of the day.
#
# PHASE kind jde ut_date delta_t_seconds
#   new or full moon: Julian Ephemeris Day (TD) = PyEphem's UT instant plus
#   its Delta T; the UT date and that Delta T for reading.
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    root = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--out", type=pathlib.Path, default=root / "tests/fixtures/reference-ephemeris.txt")
    args = parser.parse_args()

    dates = spread_dates()
    lines = [HEADER.format(version=ephem.__version__)]

    for i, (y, m, d) in enumerate(dates):
        d0 = day_number(y, m, d)
        for hours in (0.0, round(3.25 + (7.75 * i) % 20, 2)):
            td = d0 + hours / 24
            sun_ra, sun_dec, _ = apparent_place(ephem.Sun(), td)
            moon_ra, moon_dec, dist = apparent_place(ephem.Moon(), td)
            lib_lon, lib_lat, colong = moon_orientation(td)
            lines.append(
                f"POS {y} {m} {d} {hours:.2f} {math.degrees(sun_ra):.6f} {math.degrees(sun_dec):.6f} "
                f"{math.degrees(moon_ra):.6f} {math.degrees(moon_dec):.6f} {dist:.3f} "
                f"{lib_lon:.4f} {lib_lat:.4f} {colong:.4f}\n")

    rise_cases = [(name, lat, lon, zone, date) for name, lat, lon, zone in PLACES for date in dates]
    for name, lat, lon, zone, (y, m, d) in rise_cases + sweep_cases():
        sun, moon = Horizon(lat, lon, ephem.Sun()), Horizon(lat, lon, ephem.Moon())
        d0 = day_number(y, m, d)
        start, end = d0 - zone / 24, d0 + 1 - zone / 24
        sr, ss, sst = crossings(sun, start, end)
        mr, ms, mst = crossings(moon, start, end)
        lines.append(
            f"RISE {name} {lat} {lon} {zone} {y} {m} {d} {sst} {event_text(sr, d0)} {event_text(ss, d0)} "
            f"{mst} {event_text(mr, d0)} {event_text(ms, d0)}\n")

    phases = set()
    for y, m, d in dates:
        start = ephem.Date((y, m, d))
        for kind, finder in (("new", ephem.next_new_moon), ("full", ephem.next_full_moon)):
            ut = finder(start)
            if ut < ephem.Date((2101, 1, 1)):
                phases.add((float(ut), kind))
    for ut, kind in sorted(phases):
        dt = ephem.delta_t(ephem.Date(ut))
        jde = ut + 2415020 + dt / 86400
        stamp = str(ephem.Date(ut)).replace("/", "-").replace(" ", "T")
        lines.append(f"PHASE {kind} {jde:.6f} {stamp} {dt:.2f}\n")

    args.out.write_text("".join(lines))


if __name__ == "__main__":
    main()
