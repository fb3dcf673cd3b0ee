#!/usr/bin/python3
"""Times lunovis.visibility_map over the +-60 degree band at 1 degree (43,560 places,
Yallop at the best time) on every core, and the same sums per place in PyEphem (Debian
python3-ephem) when it is installed: apparent sunset and moonset, the best time, the
airless geocentric altitudes there, ARCL, the crescent width and q.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_map_bench.py [--ephem-places N]
"""

import argparse
import math
import time

import lunovis

DATE = "2024-03-11"


def best_of(repetitions, function):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        result = function()
        times.append(time.perf_counter() - start)
    return min(times), result


def yallop_q_with_ephem(ephem, lat, lon, date):
    """Yallop's q at the best time of one place's evening, the sums done with PyEphem."""
    observer = ephem.Observer()
    observer.lat, observer.lon = math.radians(lat), math.radians(lon)
    observer.pressure = 0
    observer.horizon = "-0:50"
    zone = round(lon / 15)
    observer.date = ephem.Date(date) - zone / 24.0 + 0.5  # local noon
    sun, moon = ephem.Sun(), ephem.Moon()
    try:
        sunset = observer.next_setting(sun)
        observer.horizon = "0"
        moonset = observer.next_setting(moon, start=sunset - 0.3)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    observer.date = sunset + 4 / 9 * (moonset - sunset)
    sun.compute(observer)
    moon.compute(observer)
    arcv = math.degrees(moon.alt - sun.alt)
    arcl = math.degrees(ephem.separation(moon, sun))
    width = moon.size / 2 / 60 * (1 - math.cos(math.radians(arcl)))
    return (arcv - (11.8371 - 6.3226 * width + 0.7319 * width ** 2 - 0.1018 * width ** 3)) / 10


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ephem-places", type=int, default=2000, help="places timed in PyEphem (default 2000)")
    args = parser.parse_args()

    lunovis.visibility_map(DATE, "yallop", 5.0)  # the first call loads numpy
    for threads in (0, 1):
        seconds, grid = best_of(5 if threads == 0 else 2,
                                lambda: lunovis.visibility_map(DATE, "yallop", 1.0, threads=threads))
        places = grid["lat"].size
        label = "all cores" if threads == 0 else "one thread"
        print(f"lunovis.visibility_map, {label}: {places} places in {seconds * 1000:.1f} ms "
              f"({seconds / places * 1e6:.2f} us a place)")
    try:
        import ephem
    except ImportError:
        print("PyEphem (python3-ephem) is not installed: no comparison")
        return
    every = max(1, places // args.ephem_places)
    sample = list(zip(grid["lat"].ravel(), grid["lon"].ravel()))[::every]
    start = time.perf_counter()
    for lat, lon in sample:
        yallop_q_with_ephem(ephem, float(lat), float(lon), DATE.replace("-", "/"))
    seconds = time.perf_counter() - start
    print(f"PyEphem {ephem.__version__}, one thread: {len(sample)} places in {seconds * 1000:.0f} ms "
          f"({seconds / len(sample) * 1e6:.1f} us a place; {seconds / len(sample) * places:.1f} s for {places})")


if __name__ == "__main__":
    main()
