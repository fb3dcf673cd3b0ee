#!/usr/bin/python3
"""`lunovis calendar --ics` read back with python3-icalendar: one all-day
event a month, its first day the JSON's, a UID of its own.

    check_calendar_ics.py LUNOVIS
"""

import datetime
import json
import pathlib
import subprocess
import sys
import tempfile

import icalendar

LUNOVIS = sys.argv[1]

with tempfile.TemporaryDirectory() as work:
    for criterion in ("umm-al-qura", "uihc", "fcna"):
        words = [LUNOVIS, "calendar", "--criterion", criterion, "--hijri-year", "1445", "--to-hijri-year", "1446"]
        path = pathlib.Path(work) / f"{criterion}.ics"
        subprocess.run(words + ["--ics", str(path)], check=True)
        months = [json.loads(line) for line in subprocess.run(words + ["--json"], check=True, capture_output=True,
                                                               text=True).stdout.splitlines()]
        calendar = icalendar.Calendar.from_ical(path.read_bytes())
        events = list(calendar.walk("VEVENT"))
        assert calendar["VERSION"] == "2.0", calendar
        assert len(events) == len(months) == 24, (criterion, len(events))
        assert len({str(e["UID"]) for e in events}) == 24, criterion
        for event, month in zip(events, months):
            start, end = event["DTSTART"].dt, event["DTEND"].dt
            assert type(start) is datetime.date, (criterion, start)
            assert start.isoformat() == month["firstDay"], (criterion, start, month)
            assert end - start == datetime.timedelta(days=1), (criterion, start, end)
            assert str(event["SUMMARY"]) == f"1 {month['monthName']} {month['hijriYear']} AH", event["SUMMARY"]
            assert "judged" in str(event["DESCRIPTION"]), event["DESCRIPTION"]
print("every iCalendar file reads back")
