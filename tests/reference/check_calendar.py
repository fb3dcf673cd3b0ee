#!/usr/bin/python3
"""`lunovis calendar` held against the calendars authorities published.

    check_calendar.py umm-al-qura LUNOVIS NODE TABLE_SCRIPT
    check_calendar.py announced LUNOVIS

umm-al-qura: TABLE_SCRIPT run under NODE prints the published Umm al-Qura
calendar of 1423-1470 AH (`hijriYear,hijriMonth,firstDay`).  The table is
first checked against the days the Saudi Supreme Court dated by that calendar
(umm_al_qura_cited_days.csv), so that another table or version is caught; then
`lunovis calendar --criterion umm-al-qura` over the same years is compared
month by month.  Prints the agreement and every month that differs; fails
below 99 %.

announced: every row of announced_first_days.csv (the first days national
authorities announced, each with its source) must be the first day that
`lunovis calendar` gives under the row's criterion and place arguments, or,
where the row names a known miss ("DAY: why"), that day: a miss stays
written down with its reason, and a change of either answer fails.

LUNOVIS is any program that answers `calendar ... --json` as lunovis does.
"""

import csv
import datetime
import json
import pathlib
import re
import shlex
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
UMM_AL_QURA_YEARS = (1423, 1470)
UMM_AL_QURA_AGREEMENT = 99  # percent of the months, at least
DAY = re.compile(r"^\d{4}-\d{2}-\d{2}$")


class Failure(Exception):
    pass


def months(first_year, last_year):
    return [(year, month) for year in range(first_year, last_year + 1) for month in range(1, 13)]


def shown(key):
    return f"{key[0]}-{key[1]:02d}"


def calendar(lunovis, criterion, first_year, last_year, arguments=(), timeout=240):
    """{(hijriYear, hijriMonth): firstDay} from `calendar --json`: exactly
    one record for each month of the years asked."""
    words = ["calendar", "--hijri-year", str(first_year), "--to-hijri-year", str(last_year),
             "--criterion", criterion, *arguments, "--json"]
    command = "lunovis " + shlex.join(words)
    try:
        done = subprocess.run([lunovis, *words], capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"{command}: no answer within {timeout} s")
    if done.returncode != 0:
        raise Failure(f"{command}: exit status {done.returncode}: {done.stderr.strip()}")
    days = {}
    for number, line in enumerate(done.stdout.splitlines(), 1):
        try:
            record = json.loads(line)
            key = (record["hijriYear"], record["hijriMonth"])
            first_day = record["firstDay"]
        except (ValueError, KeyError, TypeError) as error:
            raise Failure(f"{command}, line {number}: not a month's record ({error!r}): {line[:200]}")
        if not (type(key[0]) is int and type(key[1]) is int and isinstance(first_day, str) and DAY.match(first_day)):
            raise Failure(f"{command}, line {number}: hijriYear, hijriMonth or firstDay malformed: {line[:200]}")
        if key in days:
            raise Failure(f"{command}: month {shown(key)} twice")
        days[key] = first_day
    asked = set(months(first_year, last_year))
    if days.keys() != asked:
        missing = ", ".join(map(shown, sorted(asked - days.keys()))) or "none"
        extra = ", ".join(map(shown, sorted(days.keys() - asked))) or "none"
        raise Failure(f"{command}: months missing: {missing}; months not asked: {extra}")
    return days


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as file:
        return list(csv.DictReader(file))


def umm_al_qura_table(node, script):
    """The published table, {(year, month): firstDay}, checked against the
    cited days."""
    try:
        done = subprocess.run([node, script], capture_output=True, text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as error:
        raise Failure(f"the Umm al-Qura table ({node} {script}) could not be read: {error}")
    if done.returncode != 0:
        raise Failure(f"the Umm al-Qura table ({node} {script}) failed, exit status {done.returncode} "
                      f"(was its npm package fetched? ctest reference_packages): {done.stderr.strip()}")
    table = {}
    for row in csv.DictReader(done.stdout.splitlines()):
        table[int(row["hijriYear"]), int(row["hijriMonth"])] = row["firstDay"]
    if table.keys() != set(months(*UMM_AL_QURA_YEARS)):
        raise Failure(f"the Umm al-Qura table does not hold each month of {UMM_AL_QURA_YEARS[0]}-"
                      f"{UMM_AL_QURA_YEARS[1]} AH once")
    for cited in read_csv(HERE / "umm_al_qura_cited_days.csv"):
        key = int(cited["hijriYear"]), int(cited["hijriMonth"])
        day = int(cited["hijriDay"])
        table_date = datetime.date.fromisoformat(table[key]) + datetime.timedelta(days=day - 1)
        if table_date.isoformat() != cited["date"]:
            raise Failure(f"the Umm al-Qura table gives {table_date} for {day}/{key[1]}/{key[0]} AH, "
                          f"where {cited['source']} has {cited['date']}: not the published calendar")
    return table


def check_umm_al_qura(lunovis, node, script):
    table = umm_al_qura_table(node, script)
    ours = calendar(lunovis, "umm-al-qura", *UMM_AL_QURA_YEARS, timeout=100)
    exceptions = [key for key in sorted(table) if ours[key] != table[key]]
    agreeing = len(table) - len(exceptions)
    print(f"Umm al-Qura calendar {UMM_AL_QURA_YEARS[0]}-{UMM_AL_QURA_YEARS[1]} AH: {agreeing}/{len(table)} "
          f"months agree ({100 * agreeing / len(table):.2f} %)")
    for key in exceptions:
        offset = (datetime.date.fromisoformat(ours[key]) - datetime.date.fromisoformat(table[key])).days
        print(f"  {shown(key)}: table {table[key]}, ours {ours[key]} ({offset:+d} d)")
    if 100 * agreeing < UMM_AL_QURA_AGREEMENT * len(table):
        raise Failure(f"agreement below {UMM_AL_QURA_AGREEMENT} %")


def check_announced(lunovis):
    rows = read_csv(HERE / "announced_first_days.csv")
    runs = {}  # (criterion, arguments) -> the Hijri years of its rows
    for row in rows:
        if not (row["authority"] and row["criterion"] and DAY.match(row["firstDay"] or "") and row["source"]):
            raise Failure(f"announced_first_days.csv: a row without authority, criterion, first day or source: {row}")
        runs.setdefault((row["criterion"], row["arguments"]), set()).add(int(row["hijriYear"]))
    days = {run: calendar(lunovis, run[0], min(years), max(years), shlex.split(run[1]))
            for run, years in runs.items()}
    wrong = 0
    for row in rows:
        key = int(row["hijriYear"]), int(row["hijriMonth"])
        ours = days[row["criterion"], row["arguments"]][key]
        miss = row.get("knownMiss") or ""
        verdict = "ok" if ours == row["firstDay"] and not miss else "known" if miss[:10] == ours else "WRONG"
        wrong += verdict == "WRONG"
        where = f" {row['arguments']}" if row["arguments"] else ""
        print(f"{verdict:5} {row['authority']}, {shown(key)} AH ({row['criterion']}{where}): "
              f"announced {row['firstDay']}, ours {ours}" + (f" (known miss: {miss[12:]})" if verdict == "known" else ""))
    if wrong:
        raise Failure(f"{wrong} of {len(rows)} announced first days not reproduced")


def main():
    try:
        if len(sys.argv) == 5 and sys.argv[1] == "umm-al-qura":
            check_umm_al_qura(*sys.argv[2:])
        elif len(sys.argv) == 3 and sys.argv[1] == "announced":
            check_announced(sys.argv[2])
        else:
            sys.exit(__doc__)
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)


if __name__ == "__main__":
    main()
