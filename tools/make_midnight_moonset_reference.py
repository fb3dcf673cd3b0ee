#!/usr/bin/python3
"""Prints the reference table of tests/core/visibility/midnight_moonset_test.cpp:
young-crescent evenings whose Moon sets after the place's midnight (summer
evenings at 45 to 70 degrees north under the places' own zones and summer
time), with the Moon's real setting, the lag, and Yallop's q and Odeh's V
at the best time, from PyEphem (the Debian package python3-ephem); and the
old-crescent mornings whose Moon rises before the midnight that starts the
date.

Usage: /usr/bin/python3 tools/make_midnight_moonset_reference.py

Of each place's evenings (mornings) found in the summers of 2020 to 2030 the
first, the middle and the last are printed.

The conventions are those of tools/make_reference.py and
tools/make_yallop_reference.py, whose helpers are used: the Sun and the
Moon at the dynamical instant equal to the program's UT, the Earth's
rotation at the real UT; apparent sunset and sunrise the Sun's centre at a
geocentric altitude of -50'; the Moon's setting and rising its centre at a
geocentric altitude of pi - s - 34' (height 0, no dip), found by the same
root search, the first setting after the sunset (in the morning the last
rising before the sunrise).  The best time is the sunset plus 4/9 of the
lag (the sunrise minus 4/9 of it).  There:

  q  Yallop's, as make_yallop_reference.yallop_at gives it (geocentric
     airless ARCV and ARCL, the topocentric width W');
  V  Odeh's: ARCV - (7.1651 - 6.3226 W + 0.7319 W^2 - 0.1018 W^3), with the
     airless altitudes, the elongation and the crescent width W of the
     topocentric places (the observer on the reference ellipsoid, the
     geocentric apparent places moved to it).
"""

import math

import ephem

import make_reference as ref
import make_yallop_reference as yal

DEG = math.pi / 180

# name, latitude (north +), longitude (east +), standard zone (hours east +), summer hour
PLACES = [
    ("Brest", 48.3903, -4.4863, 1, 1),
    ("Nantes", 47.2184, -1.5536, 1, 1),
    ("Galway", 53.2707, -9.0568, 0, 1),
    ("Bergen", 60.3913, 5.3221, 1, 1),
    ("Trondheim", 63.4305, 10.3951, 1, 1),
    ("Reykjavik", 64.1355, -21.8954, 0, 0),
    ("Vancouver", 49.2827, -123.1207, -8, 1),
    ("Edmonton", 53.5461, -113.4938, -7, 1),
    ("Anchorage", 61.2181, -149.9003, -9, 1),
    ("Fairbanks", 64.8378, -147.7164, -9, 1),
    ("Whitehorse", 60.7212, -135.0568, -7, 0),
]

YEARS = range(2020, 2031)
# The evenings kept: a sunset before 23h on the clock (a Sun grazing the
# horizon near midnight is a question of its own) and q from the crescents
# near the limits of visibility to the easily seen ones.
LATEST_SUNSET = 23
Q_RANGE = (-1, 2)
SUMMER_MONTHS = (5, 6, 7, 8)


def topocentric(lat, height, ra, dec, km, sidereal):
    """Topocentric RA, Dec (radians) and distance (km) of a geocentric place."""
    o = yal.observer_vector(lat, height, sidereal)
    p = tuple(km * c - oc for c, oc in zip(yal.unit(ra, dec), o))
    r = math.sqrt(sum(c * c for c in p))
    return math.atan2(p[1], p[0]), math.asin(p[2] / r), r


def odeh_at(lat, lon, height, ut):
    """Odeh's V at the UT instant ut."""
    sun_ra, sun_dec, sun_km = ref.apparent_place(ephem.Sun(), ut)
    moon_ra, moon_dec, moon_km = ref.apparent_place(ephem.Moon(), ut)
    sidereal = yal.local_sidereal(lat, lon, ut)
    sun_ra, sun_dec, _ = topocentric(lat, height, sun_ra, sun_dec, sun_km, sidereal)
    moon_ra, moon_dec, moon_topo_km = topocentric(lat, height, moon_ra, moon_dec, moon_km, sidereal)
    s, m = yal.unit(sun_ra, sun_dec), yal.unit(moon_ra, moon_dec)
    arcl = math.acos(max(-1.0, min(1.0, sum(a * b for a, b in zip(s, m)))))
    arcv = math.degrees(yal.altitude(lat, moon_ra, moon_dec, sidereal) - yal.altitude(lat, sun_ra, sun_dec, sidereal))
    semi_diameter = math.degrees(math.asin(yal.MOON_RADIUS_RATIO * yal.EARTH_RADIUS_KM / moon_topo_km)) * 60
    width = semi_diameter * (1 - math.cos(arcl))
    return arcv - (7.1651 - 6.3226 * width + 0.7319 * width ** 2 - 0.1018 * width ** 3)


def spread(rows):
    """The first, the middle and the last of a place's rows."""
    return [rows[i] for i in sorted({0, len(rows) // 2, len(rows) - 1})] if rows else []


def rows(morning):
    found = []
    for name, lat, lon, zone, summer in PLACES:
        kept = []
        clock = zone + summer
        sun = ref.Horizon(lat, lon, ephem.Sun())
        moon = ref.Horizon(lat, lon, ephem.Moon())
        for year in YEARS:
            for month in SUMMER_MONTHS:
                conjunction = float(ephem.next_new_moon(ephem.Date((year, month, 1))))
                y, m, d = yal.local_date(conjunction, clock)
                for offset in ((0, -1, -2) if morning else (0, 1, 2)):
                    y1, m1, d1 = yal.local_date(ref.day_number(y, m, d) + offset + 0.5, 0)
                    if m1 not in SUMMER_MONTHS:
                        continue
                    d0 = ref.day_number(y1, m1, d1)
                    midnight = d0 - clock / 24  # the clock's 0h of the date, UT
                    rises, sets, _ = ref.crossings(sun, midnight, midnight + 1)
                    if len(sets if not morning else rises) != 1:
                        continue
                    horizon = rises[0] if morning else sets[0]
                    if (horizon > conjunction) == morning:
                        continue  # the crescent of the other side of the conjunction
                    moon_rises, moon_sets, _ = ref.crossings(moon, horizon - 1, horizon + 1)
                    if morning:
                        before_r = [t for t in moon_rises if t < horizon]
                        before_s = [t for t in moon_sets if t < horizon]
                        if not before_r or (before_s and before_s[-1] > before_r[-1]):
                            continue  # the Moon is down at sunrise
                        event = before_r[-1]
                        if not event < midnight:
                            continue
                        lag = (horizon - event) * 24
                        best = horizon - 4 / 9 * lag / 24
                    else:
                        after_s = [t for t in moon_sets if t > horizon]
                        after_r = [t for t in moon_rises if t > horizon]
                        if not after_s or (after_r and after_r[0] < after_s[0]):
                            continue  # the Moon is down at sunset
                        event = after_s[0]
                        if not event > midnight + 1:
                            continue
                        lag = (event - horizon) * 24
                        best = horizon + 4 / 9 * lag / 24
                    if not (horizon - midnight) * 24 < LATEST_SUNSET:
                        continue  # a Sun grazing the horizon near midnight
                    _, _, _, q = yal.yallop_at(lat, lon, 0, best)
                    if not Q_RANGE[0] <= q <= Q_RANGE[1]:
                        continue
                    v = odeh_at(lat, lon, 0, best)
                    kept.append(f'    {{"{name}", {lat}, {lon}, {zone}, {summer}, {y1}, {m1}, {d1}, '
                                 f'{(horizon - d0) * 24:.4f}, {(event - d0) * 24 + clock:.4f}, {lag * 60:.2f}, '
                                 f'{q:.4f}, {v:.4f}}},')
        found += spread(kept)
    return found


def main():
    print(f"// PyEphem {ephem.__version__}: evenings")
    print("\n".join(rows(False)))
    print("// mornings")
    print("\n".join(rows(True)))


if __name__ == "__main__":
    main()
