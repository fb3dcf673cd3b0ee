"""The lunovis package held to the reference ephemeris of the C++ tests, to the map
command's CSV, and to its own rules for places, zones, moments and bad arguments."""

import csv
import datetime
import doctest
import json
import os
import pathlib
import socket
import subprocess
import urllib.request

import numpy
import pytest

import lunovis

FIXTURES = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fixtures"
UTC = datetime.timezone.utc
MECCA = lunovis.Place(21.4225, 39.8262, 277, "Asia/Riyadh")


def reference_rows(name, kind):
    with open(FIXTURES / name) as f:
        return [line.split()[1:] for line in f if line.startswith(kind + " ")]


def wrapped(difference, turn):
    return (difference + turn / 2) % turn - turn / 2


def utc_hours(day, ut_hours):
    return datetime.datetime(day.year, day.month, day.day, tzinfo=UTC) + datetime.timedelta(hours=ut_hours)


# The same rows and tolerances as tests/core/astro/reference_test.cpp and
# tests/core/visibility/yallop_reference_test.cpp.

def test_sun_and_moon_places_match_the_reference_ephemeris():
    rows = reference_rows("reference-ephemeris.txt", "POS")
    assert len(rows) > 50
    greenwich = lunovis.Place(0, 0)
    for year, month, day, hours, sun_ra, sun_dec, moon_ra, moon_dec, distance, *_ in rows:
        t = utc_hours(datetime.date(int(year), int(month), int(day)), float(hours))
        s = lunovis.sun(greenwich, t, topocentric=False)
        m = lunovis.moon(greenwich, t, topocentric=False)
        assert abs(wrapped(s.ra - float(sun_ra), 360)) < 0.01, (t, "sun ra")
        assert abs(s.dec - float(sun_dec)) < 0.01, (t, "sun dec")
        assert abs(wrapped(m.ra - float(moon_ra), 360)) < 0.01, (t, "moon ra")
        assert abs(m.dec - float(moon_dec)) < 0.01, (t, "moon dec")
        assert abs(m.distance - float(distance)) < 30, (t, "moon distance")


def test_sunrise_and_sunset_match_the_reference_ephemeris():
    rows = reference_rows("reference-ephemeris.txt", "RISE")
    assert len(rows) > 100
    statuses = {"0": "risesAndSets", "1": "neverSets", "2": "neverRises"}
    for name, lat, lon, zone, year, month, day, status, rise, set_, *_ in rows:
        place = lunovis.Place(float(lat), float(lon), 0, float(zone))
        date = datetime.date(int(year), int(month), int(day))
        r = lunovis.rise_set(place, date)
        assert r.sun_status == statuses[status], (name, date)
        for event, reference in ((r.sunrise, rise), (r.sunset, set_)):
            if status == "0" and reference not in ("none", "two"):
                minutes = (event - utc_hours(date, float(reference))).total_seconds() / 60
                assert abs(wrapped(minutes, 1440)) < 2.0, (name, date, reference)
                assert event.utcoffset() == datetime.timedelta(hours=float(zone))


def test_new_and_full_moons_match_the_reference_ephemeris():
    rows = reference_rows("reference-ephemeris.txt", "PHASE")
    assert len(rows) > 50
    found = {}
    for kind, jde, _, delta_t in rows:
        reference = datetime.datetime(2000, 1, 1, 12, tzinfo=UTC) + datetime.timedelta(
            days=float(jde) - 2451545.0, seconds=-float(delta_t))
        if reference.year not in found:
            found[reference.year] = lunovis.phases(reference.year)
        nearest = min(found[reference.year], key=lambda p: abs(p.time - reference))
        assert nearest.kind == kind
        # Compared in TD, within a minute as in the C++ test.
        seconds = (nearest.time - reference).total_seconds() + lunovis.delta_t(nearest.time) - float(delta_t)
        assert abs(seconds) < 60, (kind, reference)


def test_yallop_at_sunset_matches_the_reference():
    rows = reference_rows("reference-yallop.txt", "YALLOP")
    assert len(rows) >= 30
    for name, lat, lon, zone, height, year, month, day, sunset_ut, arcl, arcv, width, q in rows:
        place = lunovis.Place(float(lat), float(lon), float(height), float(zone))
        c = lunovis.crescent(place, datetime.date(int(year), int(month), int(day)), "yallop", moment="sunset",
                             topocentric=False)
        assert abs(c.arcl - float(arcl)) < 0.01, (name, year, month, day)
        assert abs(c.arcv - float(arcv)) < 0.01, (name, year, month, day)
        assert abs(c.width - float(width)) < 0.01, (name, year, month, day)
        if float(arcv) > 0.01:
            assert abs(c.q - float(q)) < 0.005, (name, year, month, day)
        elif float(arcv) < -0.01:
            assert c.q is None and c.letter == "F"


# The evening the summary shows for Mecca: class A, q 1.042 at sunset, 1.145 at the best time.

@pytest.mark.parametrize("moment, q, label", [("best", 1.145, "Yallop/BT"), ("sunset", 1.042, "Yallop/SS")])
def test_mecca_evening_of_2024_march_11(moment, q, label):
    c = lunovis.crescent(MECCA, "2024-03-11", "yallop", moment=moment)
    assert (c.letter, c.text, c.visible, c.criterion_name) == ("A", "A: Easily visible", True, label)
    assert round(c.q, 3) == q
    assert f"q {q:+.3f}" in str(c)
    assert c.sunset.strftime("%H:%M:%S") == "18:31:08"
    assert c.best_time.strftime("%H:%M:%S") == "19:05:06"
    assert c.time == (c.best_time if moment == "best" else c.sunset)
    assert c.time.utcoffset() == datetime.timedelta(hours=3)
    assert 76 < c.lag < 77 and 30 < c.age < 31


# Brest on 2024 June 7: the Moon sets after midnight, on the 8th (PyEphem: 106.40 minutes
# after the Sun, q 0.656); the lag, the best time and q follow it.
def test_the_evenings_moonset_after_midnight():
    c = lunovis.crescent(lunovis.Place(48.3903, -4.4863, 0, "Europe/Paris"), "2024-06-07", "yallop")
    assert c.letter == "A" and c.q == pytest.approx(0.6564, abs=0.01)
    assert c.lag == pytest.approx(106.40, abs=0.25)
    assert c.moonset.date() == datetime.date(2024, 6, 8)
    assert abs(c.moonset - c.sunset - datetime.timedelta(minutes=c.lag)) < datetime.timedelta(milliseconds=1)
    assert c.time == c.best_time


# Odeh's evenings at Mecca of tests/core/visibility/odeh_test.cpp: after the new moon of 2024
# April 8 the Moon sets before the Sun on the 8th; a crescent in zone A on the 9th and 10th.
@pytest.mark.parametrize("place, date, letter", [(lunovis.Place(21.4225, 39.8262, 0, 3), "2024-04-08", "D"),
                                                 (lunovis.Place(21.4225, 39.8262, 0, 3), "2024-04-09", "A"),
                                                 (lunovis.Place(21.4225, 39.8262, 0, 3), "2024-04-10", "A"),
                                                 (MECCA, "2024-03-11", "A")])
def test_odeh_at_the_best_time(place, date, letter):
    c = lunovis.crescent(place, date, "odeh")
    assert (c.criterion, c.criterion_name, c.letter, c.q) == (14, "Odeh", letter, None)
    if letter == "D":
        assert c.v is None and c.lag < 0 and not c.visible
        return
    assert c.text == "A: Visible by naked eye" and c.visible
    assert c.time == c.best_time
    assert abs(c.best_time - c.sunset - (c.moonset - c.sunset) * 4 / 9) < datetime.timedelta(milliseconds=1)
    # V from the quantities it is judged on (Odeh 2006).
    w = c.width
    assert c.v == pytest.approx(c.arcv - (7.1651 - 6.3226 * w + 0.7319 * w ** 2 - 0.1018 * w ** 3), abs=1e-9)
    assert c.v >= 5.65 and "V +" in str(c)


def test_every_criterion_judges_the_evening():
    for number in range(13):
        c = lunovis.crescent(MECCA, "2024-03-11", number)
        assert c.sun_sets and c.criterion == number and c.text
        assert c.letter == ("A" if c.visibility == 1 else "B" if c.visibility == 2 else "N") or number == 12
        assert (c.width is None) == (number not in (0, 9, 10, 11, 12))
        assert (c.q is not None) == (number == 12) and c.v is None
    assert lunovis.crescent(MECCA, "2024-03-11", "Ilyas C").criterion == 8
    # The evening before the conjunction and ten days after it: no crescent, by any criterion.
    for date in ("2024-03-09", "2024-03-21"):
        for criterion in ("yallop", "odeh", "ilyas c"):
            c = lunovis.crescent(MECCA, date, criterion)
            assert not c.visible and c.visibility == 0 and c.letter in "FDN", (date, criterion)


def test_criteria_by_number_or_word_as_the_command_line_takes_them():
    words = {"babylonian": 0, "ibn-tariq": 1, "fotheringham": 2, "maunder": 3, "indian-schoch": 4, "bruin": 5,
             "ilyas-a": 6, "ilyas-b": 7, "ilyas-c": 8, "rgo-67": 9, "saao": 10, "shaukat": 11, "yallop": 12,
             "odeh": 14}
    assert {w: n for w, n in lunovis.CRITERIA.items() if w in words} == words
    for given, number in [("ilyas-c", 8), ("ILYAS-C", 8), ("Ilyas C", 8), ("ibn tariq", 1), ("indian", 4),
                          ("rgo", 9), ("12", 12), ("14", 14), (" Odeh ", 14), (8, 8), (14, 14)]:
        c = lunovis.crescent(MECCA, "2024-03-11", given)
        assert c.criterion == number, given
    assert lunovis.crescent(MECCA, "2024-03-11", "ilyas-c").criterion_name == "Ilyas_C"
    with pytest.raises(ValueError, match="12 yallop, 14 odeh"):
        lunovis.crescent(MECCA, "2024-03-11", "schaefer")


# Every criterion of the program's table through every function that takes one: each is taken by
# its word and its number, names itself, and gives its quantity and its zones as its entry says.
@pytest.mark.parametrize("entry", lunovis._core.criteria(), ids=lambda entry: entry["word"])
def test_each_criterion_of_the_table_through_every_function(entry):
    word, number = entry["word"], entry["number"]
    assert lunovis.CRITERIA[word] == number
    letters = {letter for letter, _, _ in entry["zones"]}
    c = lunovis.crescent(MECCA, "2024-03-11", word)
    assert c.criterion == number and c.criterion_name.startswith(entry["name"]) and c.letter in letters
    assert lunovis.crescent(MECCA, "2024-03-11", number).visibility == c.visibility
    assert (c.q is not None) == (entry["quantity"] == "q") and (c.v is not None) == (entry["quantity"] == "v")
    grid = lunovis.visibility_map("2024-03-11", word, 10.0)
    assert grid["criterion"] == number
    assert grid["texts"] == {letter: text for letter, _, text in entry["zones"]}
    assert set(numpy.unique(grid["letter"])) <= letters | {""} and "A" in set(grid["letter"].ravel())
    for key, quantity in (("q", "q"), ("v", "v")):
        assert bool(numpy.any(~numpy.isnan(grid[key]))) == (entry["quantity"] == quantity), key
    classes = {letter: visibility for letter, visibility, _ in entry["zones"]}
    for letter, visibility in zip(grid["letter"].ravel(), grid["visibility"].ravel()):
        assert letter == "" or classes[letter] == visibility
    assert lunovis.hijri(MECCA, "2024-03-20", word).month_start == lunovis.hijri(MECCA, "2024-03-20", number).month_start


def test_a_criterion_that_is_never_judged_is_refused():
    assert "schaefer" not in lunovis.CRITERIA and 13 not in lunovis.CRITERIA.values()
    for call in (lambda: lunovis.crescent(MECCA, "2024-03-11", 13), lambda: lunovis.visibility_map("2024-03-11", 13),
                 lambda: lunovis.hijri(MECCA, "2024-03-20", "schaefer")):
        with pytest.raises(ValueError):
            call()


# One judge per criterion: Python's crescent() gives a place's evening the class and zone letter of
# the map command's --places (the summary's, held by the C++ tests) under every criterion, and a
# sample of them the summary's own verdict.

def test_every_criterion_judges_a_place_as_the_map_and_the_summary_do(tmp_path):
    rng = numpy.random.default_rng(20240311)
    places = [(round(lat, 2), round(lon, 2)) for lat, lon in zip(rng.uniform(-60, 60, 150), rng.uniform(-180, 180, 150))]
    (tmp_path / "places.csv").write_text("".join(f"p{i},{lat:.2f},{lon:.2f}\n" for i, (lat, lon) in enumerate(places)))
    date = "2024-03-11"
    classes = set()
    for word in sorted(set(lunovis.CRITERIA) - set(lunovis._ALIASES)):
        lines = run_program("map", "--date", date, "--criterion", word, "--places", "places.csv", "--json",
                            cwd=tmp_path).splitlines()
        judged = {r["name"]: r for r in map(json.loads, lines)}
        for i, (lat, lon) in enumerate(places):
            c = lunovis.crescent(lunovis.Place(lat, lon), date, word, moment="sunset")
            row = judged[f"p{i}"]
            assert (c.visibility, c.letter) == (row["visibilityClass"]["number"], row["zone"]), (word, lat, lon)
            classes.add((word, c.visibility))
            if i % 15 == 0:
                summary = json.loads(run_program("summary", "--lat", f"{lat:.2f}", "--lon", f"{lon:.2f}", "--date", date,
                                                 "--time", "12:00", "--criterion", word, "--json", cwd=tmp_path))
                assert c.visibility == (summary["atSunset"]["visibilityClass"] or {"number": 0})["number"], (word, lat, lon)
    assert len(classes) > 28  # every criterion sees and misses the crescent somewhere


# The map: the same numbers as `lunovis map --csv`.

# The table leaves empty the quantities its criterion is not judged on, and
# writes the meridian of 180 degrees once, as -180.
CSV_COLUMNS = [("age", "moonAgeHours", 4), ("moon_altitude", "moonAltitude", 4),
               ("sun_altitude", "sunAltitude", 4), ("moon_azimuth", "moonAzimuth", 4),
               ("sun_azimuth", "sunAzimuth", 4), ("daz", "relativeAzimuth", 4), ("elongation", "elongation", 4),
               ("moon_distance", "moonDistanceKm", 1), ("lag", "sunsetMoonsetLagMinutes", 2), ("arcv", "arcv", 4),
               ("arcl", "arcl", 4), ("width", "widthAtCriterionArcmin", 4), ("q", "yallopQ", 3),
               ("v", "odehV", 3)]


def utc_text(moment):
    """A numpy datetime64 as the table writes it: to the nearest second, with a Z."""
    return "" if numpy.isnat(moment) else str((moment + numpy.timedelta64(500000, "us")).astype("datetime64[s]")) + "Z"


# The grid's colours are those the map command draws its zones in.
@pytest.mark.parametrize("criterion", ["yallop", "odeh", "uihc"])
def test_visibility_map_colours_are_the_map_commands(tmp_path, criterion):
    binary = os.environ.get("LUNOVIS_BINARY")
    if not binary:
        pytest.skip("LUNOVIS_BINARY (the program) is not given")
    subprocess.run([binary, "map", "--date", "2024-03-11", "--criterion", criterion, "--resolution", "5",
                    "--geojson", "map.geojson"], cwd=tmp_path, check=True, capture_output=True)
    with open(tmp_path / "map.geojson") as f:
        drawn = {f["properties"]["letter"]: f["properties"]["colour"] for f in json.load(f)["features"]
                 if len(f["properties"]["zone"]) == 1}
    grid = lunovis.visibility_map("2024-03-11", criterion, 10.0)
    assert set(grid["colours"]) == set(grid["texts"]) and drawn
    assert {letter: grid["colours"][letter] for letter in drawn} == drawn


@pytest.mark.parametrize("criterion, yallop", [("12", "best"), ("12", "sunset"), ("odeh", None), ("8", None),
                                               ("1", None), ("10", None)])
def test_visibility_map_equals_the_map_command(tmp_path, criterion, yallop):
    binary = os.environ.get("LUNOVIS_BINARY")
    if not binary:
        pytest.skip("LUNOVIS_BINARY (the program) is not given")
    command = [binary, "map", "--date", "2024-03-11", "--criterion", criterion, "--resolution", "2",
               "--csv", "map.csv"]
    if yallop:
        command += ["--yallop", yallop]
    subprocess.run(command, cwd=tmp_path, check=True, capture_output=True)
    with open(tmp_path / "map.csv") as f:
        rows = {(float(r["latitude"]), float(r["longitude"])): r for r in csv.DictReader(f)}

    number = int(criterion) if criterion.isdigit() else criterion
    grid = lunovis.visibility_map("2024-03-11", number, 2, moment=yallop or "best")
    assert grid["lat"].size == len(rows) == 61 * 180
    compared = 0
    for i in numpy.ndindex(grid["lat"].shape):
        row = rows[(grid["lat"][i], grid["lon"][i])]
        assert (int(row["class"]), row["zone"]) == (grid["visibility"][i], grid["letter"][i]), i
        assert row["cause"].replace("-", "").lower() == grid["cause"][i].lower()
        assert utc_text(grid["sunset"][i]) == row["sunsetUtc"]
        if row["bestTimeUtc"]:
            assert utc_text(grid["best_time"][i]) == row["bestTimeUtc"]
        for key, column, decimals in CSV_COLUMNS:
            if row[column]:  # the columns of the criterion's own quantities
                assert f"{grid[key][i]:.{decimals}f}" == row[column], (i, key)
                compared += 1
    assert compared > len(rows)


def test_visibility_map_shape_letters_and_threads():
    grid = lunovis.visibility_map("2024-03-11", "yallop", 1.0)
    assert grid["lat"].shape == (121, 360) and grid["lat"].size == 43560
    assert grid["lat"][0, 0] == -60 and grid["lon"][0, 0] == -180 and grid["lat"][-1, -1] == 60
    assert grid["lon"][-1, -1] == 179
    letters = set(numpy.unique(grid["letter"]))
    assert letters <= set("ABCDEF") | {""} and "A" in letters and set(grid["texts"]) == set("ABCDEF")
    assert numpy.all((grid["letter"] == "A") == (grid["visibility"] == 1))
    one = lunovis.visibility_map("2024-03-11", "yallop", 5.0, threads=1)
    many = lunovis.visibility_map("2024-03-11", "yallop", 5.0, threads=7)
    for key in ("visibility", "q", "arcv", "lag"):
        numpy.testing.assert_array_equal(one[key], many[key])
    globe = lunovis.visibility_map("2024-03-11", "odeh", 10, region=(-180, -90, 180, 90))
    assert globe["lat"].shape == (19, 36) and set(numpy.unique(globe["letter"])) <= set("ABCD") | {""}
    assert "noSunset" in set(globe["cause"][[0, -1]].ravel())  # polar day or night at the poles
    region = lunovis.visibility_map("2024-03-11", 12, 0.5, region=(-10, 20, 10, 30))
    assert region["lat"].shape == (21, 41) and region["lon"].min() == -10


def test_visibility_map_grid_is_the_map_commands(tmp_path):
    # From the region's south-west corner every step north and east up to its edges,
    # across the 180 degree meridian when its east is below its west.
    corner = lunovis.visibility_map("2024-03-10", 12, 1, region=(-10.5, 20.5, -7.5, 23))
    assert list(corner["lat"][:, 0]) == [20.5, 21.5, 22.5]
    assert list(corner["lon"][0]) == [-10.5, -9.5, -8.5, -7.5]
    pacific = lunovis.visibility_map("2024-03-10", 12, 5, region=(170, -30, -170, 30))
    assert pacific["lat"].shape == (13, 5) and list(pacific["lon"][0]) == [170, 175, 180, -175, -170]
    binary = os.environ.get("LUNOVIS_BINARY")
    if not binary:
        pytest.skip("LUNOVIS_BINARY (the program) is not given")
    for grid, region, step in ((corner, "-10.5,20.5,-7.5,23", "1"), (pacific, "170,-30,-170,30", "5")):
        subprocess.run([binary, "map", "--date", "2024-03-10", "--criterion", "12", "--yallop", "best",
                        "--region=" + region, "--resolution", step, "--csv", "map.csv"],
                       cwd=tmp_path, check=True, capture_output=True)
        with open(tmp_path / "map.csv") as f:
            rows = [(float(r["latitude"]), float(r["longitude"]), r["zone"]) for r in csv.DictReader(f)]
        assert rows == list(zip(grid["lat"].ravel(), grid["lon"].ravel(), grid["letter"].ravel()))


def test_one_map_request_is_one_grid_on_the_command_line_in_python_and_on_the_web(tmp_path):
    # Odeh's criterion on 2024-03-10 every 5 degrees over a region across the 180 degree
    # meridian: the same places with the same zones and numbers from the map command,
    # from the module and from the web server's API.
    binary = os.environ.get("LUNOVIS_BINARY")
    if not binary:
        pytest.skip("LUNOVIS_BINARY (the program) is not given")
    region, step = "150,-50,-120,30", "5"
    subprocess.run([binary, "map", "--date", "2024-03-10", "--criterion", "odeh", "--region=" + region,
                    "--resolution", step, "--csv", "map.csv", "--geojson", "map.geojson"],
                   cwd=tmp_path, check=True, capture_output=True)
    with open(tmp_path / "map.csv") as f:
        rows = list(csv.DictReader(f))
    grid = lunovis.visibility_map("2024-03-10", "odeh", float(step), region=(150, -50, -120, 30))
    assert [(float(r["latitude"]), float(r["longitude"]), r["zone"]) for r in rows] == \
        list(zip(grid["lat"].ravel(), grid["lon"].ravel(), grid["letter"].ravel()))
    seen = [r for r in rows if r["odehV"]]
    assert seen and [r["odehV"] for r in seen] == \
        [f"{v:.3f}" for v in grid["v"].ravel()[[rows.index(r) for r in seen]]]

    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    server = subprocess.Popen([binary, "serve", "--port", str(port)], cwd=tmp_path, stderr=subprocess.PIPE, text=True)
    try:
        assert "http://" in server.stderr.readline()
        query = f"date=2024-03-10&criterion=odeh&resolution={step}&region={region}"
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/api/map?{query}", timeout=60) as answer:
            web = json.load(answer)
    finally:
        server.terminate()
        server.wait(timeout=30)
    assert web.pop("map")["criterion"]["id"] == 14
    with open(tmp_path / "map.geojson") as f:
        assert web == json.load(f)


# Places, zones and moments.

def test_zones_and_fixed_offsets_give_the_same_instants():
    london = lunovis.Place(51.4769, -0.0005, 0, "Europe/London")
    summer = lunovis.Place(51.4769, -0.0005, 0, 1)
    for date in ("2024-06-21", "2024-12-21"):
        by_zone = lunovis.sunset(london, date)
        assert by_zone.tzinfo is london.zone
        offset = 1 if date.endswith("06-21") else 0
        assert by_zone.utcoffset() == datetime.timedelta(hours=offset)
        fixed = lunovis.sunset(lunovis.Place(51.4769, -0.0005, 0, offset), date)
        assert abs((by_zone - fixed).total_seconds()) < 1e-3
    assert lunovis.sunset(london, "2024-06-21").strftime("%H:%M") == "21:20"
    assert lunovis.sunset(summer, "2024-06-21") == lunovis.sunset(london, "2024-06-21")


def run_program(*words, cwd=None):
    binary = os.environ.get("LUNOVIS_BINARY")
    if not binary:
        pytest.skip("LUNOVIS_BINARY (the program) is not given")
    return subprocess.run([binary, *words], cwd=cwd, check=True, capture_output=True, text=True).stdout


# A place given by its coordinates alone keeps the fixed zone of its longitude's whole hour (halves
# to even), as the command line's bare --lat and --lon do, and so has the command line's evening.
@pytest.mark.parametrize("lon, hours", [(-83.45, -6), (0, 0), (7.5, 0), (22.5, 2), (-172.5, -12), (180, 12),
                                        (-7.49, 0), (-7.51, -1)])
def test_a_place_without_a_zone_keeps_its_longitudes_hour(lon, hours):
    place = lunovis.Place(35.60, lon)
    assert place.zone.utcoffset(None) == datetime.timedelta(hours=hours)
    assert lunovis.sunset(place, "1990-02-25").utcoffset() == datetime.timedelta(hours=hours)


@pytest.mark.parametrize("moment", ["sunset", "best"])
def test_a_place_without_a_zone_has_the_command_lines_evening(tmp_path, moment):
    c = lunovis.crescent(lunovis.Place(35.60, -83.45), "1990-02-25", "yallop", moment=moment)
    summary = json.loads(run_program("summary", "--lat", "35.60", "--lon", "-83.45", "--date", "1990-02-25",
                                     "--criterion", "yallop", "--yallop", moment, "--json", cwd=tmp_path))
    judged = summary["atSunset"]
    assert (c.visibility, c.text) == (judged["visibilityClass"]["number"], judged["verdict"])
    assert (None if c.q is None else round(c.q, 3)) == judged["yallopQ"]
    assert abs(c.sunset - datetime.datetime.fromisoformat(summary["sunset"]["local"])) < datetime.timedelta(seconds=1)
    assert c.sunset.utcoffset() == datetime.timedelta(hours=-6)


def test_moments_are_aware_and_naive_ones_are_refused():
    t = datetime.datetime(2024, 3, 11, 16, tzinfo=UTC)
    m = lunovis.moon(MECCA, t)
    assert m.time == t and m.time.utcoffset() == datetime.timedelta(hours=3)
    # The same instant in another zone is the same Moon.
    assert lunovis.moon(MECCA, t.astimezone(datetime.timezone(datetime.timedelta(hours=-7)))).ra == m.ra
    assert lunovis.moon(MECCA, "2024-03-11T19:00:00+03:00").ra == lunovis.moon(MECCA, t).ra
    assert 0 < m.phase < 0.05 and 1 < m.age < 1.5 and m.magnitude < -4 and 14 < m.semi_diameter < 17
    assert m.width > 0 and 0 <= m.azimuth < 360
    assert lunovis.next_new_moon(t).strftime("%Y-%m-%d %H") == "2024-04-08 18"
    with pytest.raises(ValueError, match="naive"):
        lunovis.sun(MECCA, datetime.datetime(2024, 3, 11, 16))


def test_statuses_where_the_sun_or_moon_stays_up_or_down():
    tromso = lunovis.Place(69.65, 18.96, 0, "Europe/Oslo")
    june, december = lunovis.rise_set(tromso, "2024-06-21"), lunovis.rise_set(tromso, "2024-12-21")
    assert (june.sun_status, june.sunrise, june.sunset) == ("neverSets", None, None)
    assert (december.sun_status, december.sunset) == ("neverRises", None)
    assert lunovis.sunset(tromso, "2024-06-21") is None
    c = lunovis.crescent(tromso, "2024-06-21")
    assert not c.sun_sets and not c.visible and c.letter is None and c.text == "the Sun does not set"
    statuses = {lunovis.rise_set(tromso, datetime.date(2024, 1, 1) + datetime.timedelta(days=d)).moon_status
                for d in range(0, 60)}
    assert {"neverRises", "neverSets"} <= statuses


def test_phases_apsides_eclipses_and_hijri_of_2024():
    phases = lunovis.phases(2024)
    new = [p.time for p in phases if p.kind == "new"]
    assert len(new) == 13 and new[0].strftime("%m-%d %H:%M") == "01-11 11:57" and new[-1].day == 30
    assert all(p.time.year == 2024 for p in phases)
    apsides = lunovis.apsides(2024)
    assert all(a.kind != b.kind for a, b in zip(apsides, apsides[1:]))
    assert all(11 <= (b.time - a.time).days <= 16 for a, b in zip(apsides, apsides[1:]))
    assert apsides[1].kind == "perigee" and apsides[1].time.strftime("%m-%d %H:%M") == "01-13 10:35"
    e = [(x.body, x.kind, x.time.strftime("%m-%d")) for x in lunovis.eclipses(2024)]
    assert e == [("moon", "penumbral", "03-25"), ("sun", "total", "04-08"), ("moon", "umbral", "09-18"),
                 ("sun", "annular", "10-02")]
    h = lunovis.hijri(MECCA, "2024-03-12")
    assert (h.day, h.month, h.year, h.month_start, h.seen) == (2, "Ramadhan", 1445, datetime.date(2024, 3, 11), True)
    assert str(h) == "2 Ramadhan 1445"


# Bad arguments raise ValueError or TypeError with a message, never crash.

BAD_CALLS = [
    (ValueError, "lat", lambda: lunovis.Place(91, 0)),
    (ValueError, "NaN", lambda: lunovis.Place(float("nan"), 0)),
    (ValueError, "lon", lambda: lunovis.Place(0, 180.5)),
    (ValueError, "height", lambda: lunovis.Place(0, 0, -501)),
    (TypeError, "lat", lambda: lunovis.Place("51", 0)),
    (ValueError, "time zone", lambda: lunovis.Place(0, 0, 0, "Mars/Olympus_Mons")),
    (ValueError, "offset", lambda: lunovis.Place(0, 0, 0, 15)),
    (ValueError, "criterion", lambda: lunovis.crescent(MECCA, "2024-03-11", "kepler")),
    (ValueError, "criterion", lambda: lunovis.crescent(MECCA, "2024-03-11", 13)),
    (TypeError, "criterion", lambda: lunovis.crescent(MECCA, "2024-03-11", 12.0)),
    (ValueError, "moment", lambda: lunovis.crescent(MECCA, "2024-03-11", moment="noon")),
    (ValueError, "date", lambda: lunovis.crescent(MECCA, "2024-13-01")),
    (TypeError, "date", lambda: lunovis.rise_set(MECCA, 20240311)),
    (TypeError, "place", lambda: lunovis.rise_set((21.4, 39.8), "2024-03-11")),
    (ValueError, "year", lambda: lunovis.phases(3000)),
    (TypeError, "year", lambda: lunovis.eclipses("2024")),
    (ValueError, "ISO", lambda: lunovis.moon(MECCA, "yesterday")),
    (ValueError, "resolution", lambda: lunovis.visibility_map("2024-03-11", 12, 0)),
    (ValueError, "NaN", lambda: lunovis.visibility_map("2024-03-11", 12, float("nan"))),
    (ValueError, "region: the southern", lambda: lunovis.visibility_map("2024-03-11", 12, 1, (-10, 5, 10, 0))),
    (ValueError, "lon_west", lambda: lunovis.visibility_map("2024-03-11", 12, 1, (-180.5, 0, 10, 5))),
    (ValueError, "lat_north", lambda: lunovis.visibility_map("2024-03-11", 12, 1, (-10, 0, 10, 95))),
    (TypeError, "region", lambda: lunovis.visibility_map("2024-03-11", 12, 1, (0, 0))),
    (ValueError, "threads", lambda: lunovis.visibility_map("2024-03-11", 12, 1, threads=-1)),
    (ValueError, "sunset", lambda: lunovis.sunset(MECCA, "2024-03-11", sunset="green")),
]


@pytest.mark.parametrize("error, words, call", BAD_CALLS, ids=[f"{e.__name__}-{w}" for e, w, _ in BAD_CALLS])
def test_bad_arguments(error, words, call):
    with pytest.raises(error, match=words):
        call()


def test_docstring_examples():
    failures, tried = doctest.testmod(lunovis, extraglobs={"lunovis": lunovis})
    assert failures == 0 and tried >= 4


def test_help_documents_units():
    for function, words in ((lunovis.sunset, "aware datetime"), (lunovis.crescent, "best"),
                            (lunovis.visibility_map, "numpy"), (lunovis.Crescent, "minutes of arc"),
                            (lunovis.Moon, "kilometres"), (lunovis.Place, "IANA")):
        assert words in function.__doc__


def test_calendar_gives_the_months_of_the_command():
    words = [os.environ["LUNOVIS_BINARY"], "calendar", "--criterion", "umm-al-qura", "--hijri-year", "1445", "--json"]
    lines = subprocess.run(words, check=True, capture_output=True, text=True).stdout.splitlines()
    months = lunovis.calendar(1445, "umm-al-qura")
    assert len(months) == len(lines) == 12
    for month, line in zip(months, lines):
        record = json.loads(line)
        assert (month.hijri_year, month.hijri_month, month.month_name) == (
            record["hijriYear"], record["hijriMonth"], record["monthName"])
        assert month.first_day.isoformat() == record["firstDay"]
        assert month.decision_evening.isoformat() == record["decisionEvening"]
        to_the_second = month.conjunction + datetime.timedelta(milliseconds=500)
        assert to_the_second.strftime("%Y-%m-%dT%H:%M:%SZ") == record["conjunction"]["utc"]
        assert {"id": lunovis.CRITERIA[month.criterion], "name": month.criterion_name} == record["criterion"]
        assert (month.judged_at, month.conditions_met) == (record["judgedAt"], record["conditionsMet"])
    assert str(months[8]) == "1 Ramadhan 1445: 2024-03-11"


def test_calendar_at_a_place_keeps_the_command_lines_zone():
    # Samoa moved across the date line in 2011 (from UT-11 to UT+13): its
    # evenings fall on the dates of its zone today, as the command takes it.
    apia = lunovis.Place(-13.8333, -171.7667, 0, "Pacific/Apia")
    words = [os.environ["LUNOVIS_BINARY"], "calendar", "--criterion", "yallop", "--hijri-year", "1446", "--lat",
             "-13.8333", "--lon", "-171.7667", "--zone", "Pacific/Apia", "--csv"]
    rows = list(csv.DictReader(subprocess.run(words, check=True, capture_output=True, text=True).stdout.splitlines()))
    months = lunovis.calendar(1446, "yallop", apia)
    assert [m.first_day.isoformat() for m in months] == [r["firstDay"] for r in rows]

def test_calendar_of_a_region_the_globe_and_a_place():
    gazetteer = pathlib.Path(__file__).parents[2] / "data" / "gazetteer.tsv"
    mabims = lunovis.calendar(1445, "mabims", gazetteer=gazetteer)
    assert mabims[9].first_day == datetime.date(2024, 4, 10) and mabims[9].judged_at == "ID"
    latitude, longitude, sunset = mabims[9].held_at
    assert -11 < latitude < 6 and 95 < longitude < 141 and sunset.date() == datetime.date(2024, 4, 9)
    uihc = lunovis.calendar(1446, "uihc", to_year=1446, threads=2)
    assert [m.first_day for m in uihc[8:10]] == [datetime.date(2025, 3, 1), datetime.date(2025, 3, 30)]
    assert uihc[9].americas_exception and uihc[9].judged_at == "globe"
    at_mecca = lunovis.calendar(1445, "yallop", MECCA, to_year=1446)
    assert len(at_mecca) == 24 and at_mecca[0].held_at is None
    for wrong, message in [(lambda: lunovis.calendar(1445, "yallop"), "place: yallop is judged at a place"),
                           (lambda: lunovis.calendar(1445, "uihc", MECCA), "place: uihc is judged on the whole globe"),
                           (lambda: lunovis.calendar(1445, "uihc", to_year=1444), "year: the last Hijri year"),
                           (lambda: lunovis.calendar(0, "uihc"), "year: the Hijri year is not one of 1 to 1520"),
                           (lambda: lunovis.calendar(1445, "mabims", country="zz", gazetteer=gazetteer),
                            "country: no place of the gazetteer is in the country ZZ")]:
        with pytest.raises(ValueError, match=message):
            wrong()


@pytest.mark.parametrize("arguments, error, message", [
    ({"year": "1445"}, TypeError, "year must be an integer, not str"),
    ({"year": 1445.5}, TypeError, "year must be an integer, not float"),
    ({"year": True}, TypeError, "year must be an integer, not bool"),
    ({"year": None}, TypeError, "year must be an integer, not NoneType"),
    ({"year": 10**30}, ValueError, "year: the Hijri year is not one of 1 to 1520"),
    ({"to_year": "x"}, TypeError, "to_year must be an integer, not str"),
    ({"to_year": 2**64}, ValueError, "to_year: the Hijri year is not one of 1 to 1520"),
    ({"threads": -1}, ValueError, "threads must be a whole number from 0"),
    ({"threads": 10**12}, ValueError, "threads must be a whole number from 0"),
    ({"threads": "4"}, ValueError, "threads must be a whole number from 0"),
    ({"country": ""}, ValueError, "country: '' is not a two-letter country code"),
    ({"country": "IDN"}, ValueError, "country: 'IDN' is not a two-letter country code"),
])
def test_calendar_names_a_wrong_argument(arguments, error, message):
    arguments = {"year": 1445, **arguments}
    with pytest.raises(error, match=message):
        lunovis.calendar(arguments.pop("year"), "mabims" if "country" in arguments else "umm-al-qura", **arguments)
