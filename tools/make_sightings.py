#!/usr/bin/env python3
"""Builds data/sightings.csv, the recorded sightings `lunovis score` holds the
criteria against, from the published observation lists as the repository
EmmaAlexander/mphys-moon (MIT licence, University of Manchester) transcribes
them, at the commit COMMIT:

- Data/Yallop/yallop_sighting_data_original.csv: the 295 first sightings of
  Yallop (1997), NAO Technical Note 69.  Year, month, day (the civil date of
  the evening at the place), latitude, longitude (east positive) and the
  visibility code; the morning records (M) are left out.
- Data/Schaefer-Odeh/schaefer_odeh_allawi_2022_sighting_data_original.csv:
  the observations of Schaefer and of Odeh (2006) as Allawi (2022) lists
  them.  Only Odeh's (code O) are taken: Schaefer's are in Yallop's list.
  Their instant is the best time in UT; the date is that of the evening at
  the place, the instant taken in local mean time (UT + longitude / 15).
  Two lines of the file run the latitude into the date field
  ("2000-12-26  18:02:58  -32.4"); it is read from there.
- Data/Alrefay/alrefay_2018_sighting_data_original.csv: the observations of
  Alrefay et al. (2018) from Saudi Arabia, 1988-2015, by the means they were
  made with: N (naked eye) is seen, Not_seen is not seen; T (seen through a
  telescope, the naked eye's outcome not given) is left out.
- Data/ICOUK/icouk_sighting_data_original.csv: the observation results
  reported to moonsighting.org.uk from the United Kingdom, 2015-2023.  A
  naked-eye sighting counts as seen whatever the sky; a naked-eye failure
  counts as not seen only under a clear sky.  Reports made with optical aid
  are left out.

Seen is a sighting with the naked eye.  Yallop's and Odeh's codes begin with
the naked-eye outcome, V (seen) or I (not seen), and add in parentheses what
optical aid showed (I(B): seen in binoculars only, I(T): in a telescope
only, V(F), V(B): seen by eye, found first with optical aid): the first
letter decides.  No source gives heights: the column is empty.

The rows are written in the order of the sources above and, within one,
of the file; each row's source names the list and the record (Yallop's
number, the row of the other files, the Hijri month and town of the UK
reports).  The same sources give the same file byte for byte.

Usage: tools/make_sightings.py [--sources DIR] [--out FILE]
  DIR is a checkout of https://github.com/EmmaAlexander/mphys-moon at
  COMMIT (the script reads the files of that commit with git); without
  --sources it is cloned into a temporary directory.  FILE defaults to
  data/sightings.csv beside this script.
"""

import argparse
import csv
import datetime
import io
import pathlib
import subprocess
import sys
import tempfile

REPOSITORY = "https://github.com/EmmaAlexander/mphys-moon"
COMMIT = "84f75cae022852899e4b31817d6e59e60bced44e"
HEADER = ["date", "latitude", "longitude", "height", "seen", "source"]


def read(checkout, path):
    """The text of a file of the commit."""
    done = subprocess.run(["git", "-C", str(checkout), "show", f"{COMMIT}:{path}"], capture_output=True, check=True)
    return done.stdout.decode("utf-8-sig")


def naked_eye(code):
    """1 or 0 for a visibility code V... or I..., None for anything else."""
    code = code.strip()
    return {"V": 1, "I": 0}.get(code[:1]) if code else None


def number(text):
    return f"{float(text):g}"


def yallop(checkout):
    rows = csv.DictReader(io.StringIO(read(checkout, "Data/Yallop/yallop_sighting_data_original.csv")))
    for row in rows:
        if row["M/E"] != "E":
            continue
        date = datetime.date(int(row["Y"]), int(row["M"]), int(row["D"]))
        yield date, row["Lat"], row["Long"], naked_eye(row["Visibility"]), f"Yallop 1997 no. {row['No']}"


def odeh(checkout):
    text = read(checkout, "Data/Schaefer-Odeh/schaefer_odeh_allawi_2022_sighting_data_original.csv")
    for line_number, fields in enumerate(csv.reader(io.StringIO(text)), 1):
        if line_number == 1 or fields[0].strip() != "O":
            continue
        instant = fields[3].split()
        if len(instant) == 3:  # the latitude run into the date field
            fields = fields[:3] + [" ".join(instant[:2]), instant[2]] + fields[4:]
        latitude, longitude = fields[4], fields[5]
        best = datetime.datetime.strptime(fields[3].strip(), "%Y-%m-%d %H:%M:%S")
        local = best + datetime.timedelta(hours=float(longitude) / 15)
        yield local.date(), latitude, longitude, naked_eye(fields[11]), f"Odeh 2006 (Allawi 2022 line {line_number})"


def alrefay(checkout):
    text = read(checkout, "Data/Alrefay/alrefay_2018_sighting_data_original.csv")
    for line_number, fields in enumerate(csv.reader(io.StringIO(text)), 1):
        if line_number == 1:
            continue
        means = fields[8].strip()
        if means not in ("N", "Not_seen"):
            continue
        date = datetime.datetime.strptime(fields[2].strip(), "%Y/%m/%d").date()
        yield date, fields[0], fields[1], 1 if means == "N" else 0, f"Alrefay 2018 line {line_number}"


def icouk(checkout):
    rows = csv.DictReader(io.StringIO(read(checkout, "Data/ICOUK/icouk_sighting_data_original.csv")))
    for row in rows:
        seen = row["Seen?"] == "Seen"
        if row["Method"] != "Naked-eye" or not (seen or row["Clouds"] == "Clear"):
            continue
        date = datetime.datetime.strptime(row["Date"], "%d-%b-%y").date()
        town = row["Location"].split(",")[0].strip()
        month = f"{int(row['Hijri year'])}-{int(row['Month']):02d}"
        yield date, row["Lat"], row["Lon"], 1 if seen else 0, f"ICOUK {month} {town}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sources", type=pathlib.Path)
    parser.add_argument("--out", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent / "data" / "sightings.csv")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as temporary:
        checkout = args.sources
        if checkout is None:
            checkout = pathlib.Path(temporary) / "mphys-moon"
            subprocess.run(["git", "clone", "--quiet", REPOSITORY, str(checkout)], check=True)
        out = io.StringIO()
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(HEADER)
        counts = {}
        for name, source in (("Yallop", yallop), ("Odeh", odeh), ("Alrefay", alrefay), ("ICOUK", icouk)):
            taken = 0
            for date, latitude, longitude, seen, reference in source(checkout):
                if seen is None:
                    sys.exit(f"{reference}: no naked-eye outcome")
                writer.writerow([date.isoformat(), number(latitude), number(longitude), "", seen, reference])
                taken += 1
            counts[name] = taken
    args.out.write_text(out.getvalue())
    print(", ".join(f"{name} {n}" for name, n in counts.items()), f"records: {sum(counts.values())}")


if __name__ == "__main__":
    main()
