#!/usr/bin/python3
"""Every command's --json and --csv against docs/schema, for a table of places
(polar ones among them), dates and criteria.

    check_output.py LUNOVIS SCHEMA_DIR DATA_DIR

Besides the schema of each command it checks what JSON Schema cannot say
once for all fields: a null has a "<name>Status" reason beside it and a
reason stands only beside a null, and no string holds a time of day that is
not part of a full ISO 8601 instant.
"""

import csv
import json
import pathlib
import re
import subprocess
import sys
import tempfile

import jsonschema

LUNOVIS, SCHEMA_DIR, DATA_DIR = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]

SCHEMAS = {}
for path in SCHEMA_DIR.glob("*.schema.json"):
    schema = json.loads(path.read_text())
    SCHEMAS[schema["$id"]] = schema
BASE = "https://lunovis.invalid/schema/"

INSTANT = re.compile(r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2}(:\d{2})?)?$")
CLOCK = re.compile(r"\d{1,2}:\d{2}")
REASON = re.compile(r"^[a-z][A-Za-z0-9]*$")

failures = []


def fail(where, message):
    failures.append(f"{where}: {message}")


def validator(name):
    schema = SCHEMAS[BASE + name + ".schema.json"]
    resolver = jsonschema.RefResolver(schema["$id"], schema, store=SCHEMAS)
    return jsonschema.Draft202012Validator(schema, resolver=resolver)


def check_fields(value, where):
    """The rules every object of every result keeps."""
    if isinstance(value, dict):
        for key, field in value.items():
            if key.endswith("Status") and key[: -len("Status")] in value:
                if value[key[: -len("Status")]] is not None:
                    fail(where, f"{key} beside a value that is not null")
                if not (isinstance(field, str) and REASON.match(field)):
                    fail(where, f"{key} is not a lowerCamelCase reason: {field!r}")
            if field is None and key + "Status" not in value:
                fail(where, f"{key} is null without {key}Status")
            check_fields(field, f"{where}.{key}")
    elif isinstance(value, list):
        for i, item in enumerate(value):
            check_fields(item, f"{where}[{i}]")
    elif isinstance(value, str) and CLOCK.search(value) and not INSTANT.match(value) and not re.match(r"^[+-]\d{2}:\d{2}", value):
        fail(where, f"a time outside an ISO 8601 instant: {value!r}")


def run(words, work):
    done = subprocess.run([LUNOVIS, *words], cwd=work, capture_output=True, text=True)
    if done.returncode != 0:
        fail(" ".join(words), f"exit {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def check_json(schema, words, work):
    shown = "lunovis " + " ".join(words)
    lines = run(words + ["--json"], work).splitlines()
    if not lines:
        fail(shown, "no output")
    check = validator(schema)
    for number, line in enumerate(lines, 1):
        try:
            result = json.loads(line)
        except json.JSONDecodeError as error:
            fail(f"{shown} line {number}", f"not JSON: {error}")
            continue
        for error in check.iter_errors(result):
            path = "/".join(str(p) for p in error.absolute_path)
            fail(f"{shown} line {number} /{path}", error.message[:300])
        check_fields(result, f"{shown} line {number}")
    return lines


def check_csv(path, shown, morning=False, schema_file="map.csv.json"):
    columns = json.loads((SCHEMA_DIR / schema_file).read_text())["columns"]
    if morning:
        columns = [dict(c, name="sunriseUtc") if c["name"] == "sunsetUtc" else c for c in columns]
    with open(path, newline="") as table:
        rows = list(csv.reader(table))
    names = [c["name"] for c in columns]
    if rows[0] != names:
        fail(shown, f"CSV header {rows[0]} is not {names}")
        return
    patterns = {"any": r"", "number": r"^-?\d+(\.\d+)?$", "integer": r"^-?\d+$", "text": r"^[A-Za-z]*$",
                "utc": r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$", "date": r"^\d{4}-\d{2}-\d{2}$",
                "boolean": r"^(true|false)$"}
    for number, row in enumerate(rows[1:], 2):
        if len(row) != len(columns):
            fail(f"{shown} line {number}", f"{len(row)} cells, not {len(columns)}")
            continue
        for cell, column in zip(row, columns):
            if cell == "" and not column.get("required"):
                continue
            if not re.match(patterns[column["type"]], cell):
                fail(f"{shown} line {number} {column['name']}", f"{cell!r} is not {column['type']}")
    if schema_file != "map.csv.json":
        return
    seen = {(row[0], row[1]) for row in rows[1:]}
    if any(lon == "180.00" and (lat, "-180.00") in seen for lat, lon in seen):
        fail(shown, "the meridian 180 is written twice (as -180 and 180)")


PLACES = [
    ["--place", "London"],
    ["--place", "Mecca"],
    ["--place", "Birmingham", "--country", "US"],
    ["--lat", "78.2", "--lon", "15.6", "--place", "Longyearbyen"],  # midnight sun and polar night
    ["--lat", "-89.9", "--lon", "0", "--place", "Pole"],
    ["--lat", "69.65", "--lon", "18.96", "--zone", "Europe/Oslo"],
    ["--lat", "-33.92", "--lon", "18.42", "--tz", "2"],
    ["--lat", "1.87", "--lon", "-157.4", "--tz", "14"],
    ["--lat", "27.7", "--lon", "85.3", "--zone", "Asia/Kathmandu", "--ut"],
]
MOMENTS = [["--date", "2024-03-11", "--time", "19:00"], ["--date", "2024-06-21", "--time", "00:30"],
           ["--date", "2024-12-21", "--time", "23:59:59"], ["--date", "1600-02-15"]]
CRITERIA = [[], ["--criterion", "12"], ["--criterion", "12", "--yallop", "best"], ["--criterion", "9"],
            ["--criterion", "0"]]

with tempfile.TemporaryDirectory() as work:
    check_json("atlas", ["atlas", "--import", f"{DATA_DIR}/cities.csv"], work)
    check_json("atlas", ["atlas", "--list"], work)
    check_json("places", ["summary", "--place", "Birmingham", "--list"], work)
    for place in PLACES:
        for moment in MOMENTS:
            for criterion in CRITERIA:
                check_json("summary", ["summary", *place, *moment, *criterion], work)
            check_json("hijri", ["hijri", *place, *moment], work)
        moment = MOMENTS[0]
        check_json("picture", ["starchart", *place, *moment, "--png", "chart.png", "--clean"], work)
        check_json("picture", ["sky", *place, *moment, "--png", "sky.png"], work)
        check_json("picture", ["sky", *place, *moment, "--png", "sky.png", "--view", "hemisphere"], work)
        check_json("picture", ["closeup", *place, *moment, "--png", "moon.png", "--arc", "--craters"], work)
        check_json("picture", ["closeup", *place, *moment, "--png", "moon.png", "--clean"], work)
    check_json("score", ["score", "--sightings", f"{DATA_DIR}/sightings.csv"], work)
    check_json("score", ["score", "--sightings", f"{DATA_DIR}/sightings.csv", "--criterion", "12", "--yallop", "best"], work)
    check_json("eclipses", ["eclipses", "1600", "1601"], work)
    check_json("eclipses", ["eclipses", "2024", "2026"], work)
    for criterion in CRITERIA[:3] + [["--criterion", "5"], ["--criterion", "11"]]:
        check_json("scan", ["scan", "--date", "2024-03-11", "--step", "5", *criterion], work)
    for criterion in CRITERIA[:3] + [["--criterion", "5"], ["--criterion", "11"], ["--criterion", "odeh"]]:
        check_json("map", ["map", "--date", "2024-03-11", "--resolution", "5", "--csv", "map.csv", *criterion], work)
        check_csv(pathlib.Path(work) / "map.csv", "map --csv " + " ".join(criterion))
    check_json("map", ["map", "--date", "2024-06-21", "--lat-min", "60", "--lat-max", "90", "--resolution", "2",
                       "--csv", "polar.csv"], work)
    check_csv(pathlib.Path(work) / "polar.csv", "map --csv (polar)")
    check_json("map", ["map", "--date", "2024-03-09", "--morning", "--criterion", "12", "--resolution", "5", "--csv", "morning.csv"], work)
    check_csv(pathlib.Path(work) / "morning.csv", "map --csv --morning", morning=True)
    for rule in (["--criterion", "umm-al-qura"], ["--criterion", "mabims"], ["--criterion", "mabims", "--country", "MY"],
                 ["--criterion", "uihc"], ["--criterion", "fcna"], ["--criterion", "yallop", "--place", "Mecca"],
                 ["--criterion", "danjon", "--lat", "-33.92", "--lon", "18.42", "--tz", "2"]):
        words = ["calendar", "--hijri-year", "1445", "--to-hijri-year", "1446", *rule]
        check_json("calendar", words, work)
        (pathlib.Path(work) / "calendar.csv").write_text(run(words + ["--csv"], work))
        check_csv(pathlib.Path(work) / "calendar.csv", "calendar --csv " + " ".join(rule), schema_file="calendar.csv.json")
    for criterion in (["--criterion", "12"], ["--criterion", "odeh"], ["--criterion", "7"]):
        check_json("map-places", ["map", "--date", "2024-03-11", "--places", "gazetteer", "--csv", "places.csv", *criterion], work)
        check_csv(pathlib.Path(work) / "places.csv", "map --places --csv", schema_file="map-places.csv.json")

for failure in failures[:60]:
    print(failure)
if failures:
    print(f"{len(failures)} failures")
    sys.exit(1)
print("every output follows docs/schema")
