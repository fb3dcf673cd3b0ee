"""The package as a typed, versioned library: its annotations, its stub of the compiled
core, its data, Place as a value, and the limits it shares with the command line."""

import ast
import dataclasses
import datetime
import inspect
import json
import os
import pathlib
import subprocess
import typing

import numpy
import pytest

import lunovis
from lunovis import _core

PACKAGE = pathlib.Path(lunovis.__file__).parent


def program():
    binary = os.environ.get("LUNOVIS_BINARY")
    if not binary:
        pytest.skip("LUNOVIS_BINARY (the program) is not given")
    return binary


def public_callables():
    for name in lunovis.__all__:
        value = getattr(lunovis, name)
        if inspect.isfunction(value):
            yield name, value
        elif inspect.isclass(value):
            for method_name, method in vars(value).items():
                if inspect.isfunction(method) and (not method_name.startswith("_") or method_name == "__init__"):
                    yield f"{name}.{method_name}", method


def test_every_public_function_is_annotated():
    unannotated = []
    for name, function in public_callables():
        signature = inspect.signature(function)
        missing = [p for p in signature.parameters if p != "self" and p not in function.__annotations__]
        if missing or "return" not in function.__annotations__:
            unannotated.append((name, missing))
        # The annotations name types that exist.
        typing.get_type_hints(function, vars(lunovis) | {"numpy": numpy})
    assert unannotated == []


def test_the_package_is_marked_typed_and_its_stub_names_the_whole_core():
    assert (PACKAGE / "py.typed").is_file()
    stub = ast.parse((PACKAGE / "_core.pyi").read_text())
    stubbed = {node.name for node in stub.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    stubbed |= {node.target.id for node in stub.body if isinstance(node, ast.AnnAssign)}
    compiled = {name for name in dir(_core) if not name.startswith("_")} | {"__version__"}
    assert stubbed == compiled


def test_the_version_is_the_programs():
    said = subprocess.run([program(), "--version"], capture_output=True, text=True, check=True).stdout
    assert said == f"lunovis {lunovis.__version__}\n"


def fields_of(result):
    return {f.name: getattr(result, f.name) for f in dataclasses.fields(result)}


def test_a_field_that_can_be_none_is_optional():
    # The Sun that does not set (nothing judged), the Moon that does not rise, an eclipse
    # without a magnitude: each None is allowed by its field's type.
    tromso = lunovis.Place(69.65, 18.96, 0, "Europe/Oslo")
    results = [lunovis.crescent(tromso, "2024-06-21"), lunovis.rise_set(tromso, "2024-06-21"),
               *lunovis.eclipses(2024)]
    nones = 0
    for result in results:
        hints = typing.get_type_hints(type(result))
        for name, value in fields_of(result).items():
            if value is None:
                nones += 1
                assert type(None) in typing.get_args(hints[name]), (type(result).__name__, name)
    assert nones > 10


def test_place_is_a_value():
    mecca = lunovis.Place(21.4225, 39.8262, 277, "Asia/Riyadh")
    same = lunovis.Place(21.4225, 39.8262, 277.0, "Asia/Riyadh")
    assert mecca == same and hash(mecca) == hash(same) and len({mecca, same}) == 1
    others = [dataclasses.replace(mecca, height=0), dataclasses.replace(mecca, name="Mecca"),
              lunovis.Place(21.4225, 39.8262, 277, 3), lunovis.Place(21.4225, 39.8262, 277, "Asia/Riyadh",
                                                                     temperature=10)]
    assert all(other != mecca for other in others) and len({mecca, *others}) == 5
    # Fixed offsets are equal by their offset, whichever way they were given.
    assert lunovis.Place(0, 0, 0, 3) == lunovis.Place(0, 0, 0, 3.0)
    with pytest.raises(dataclasses.FrozenInstanceError):
        mecca.height = 0
    with pytest.raises(ValueError, match="height"):
        dataclasses.replace(mecca, height=-501)


@pytest.mark.parametrize("height", [-501, -500, -430, 0, 9999, 10000])
def test_heights_are_the_command_lines(height):
    try:
        lunovis.Place(31.5, 35.5, height)
        module_takes = True
    except ValueError:
        module_takes = False
    run = subprocess.run([program(), "summary", "--json", "--lat", "31.5", "--lon", "35.5", "--height", str(height)],
                         capture_output=True, text=True)
    assert run.returncode == (0 if module_takes else 2), run.stderr
    assert module_takes == (-500 <= height <= 9999)


def test_nought_threads_are_all_in_the_module_and_the_command_line(tmp_path):
    grid = lunovis.visibility_map("2024-03-11", "yallop", 10.0, threads=0)
    assert (grid["visibility"] == lunovis.visibility_map("2024-03-11", "yallop", 10.0, threads=1)["visibility"]).all()
    run = subprocess.run([program(), "map", "--date", "2024-03-11", "--resolution", "10", "--threads", "0",
                          "--csv", str(tmp_path / "map.csv")], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr


def test_coastlines_read_the_packages_own_file():
    lines = lunovis.coastlines()
    assert len(lines) > 1000 and all(line.shape[1] == 2 for line in lines)
    with pytest.raises(OSError, match="cannot read"):
        lunovis.coastlines(PACKAGE / "no-such-file.dat")


def gregorian(year, month, day):
    """The datetime.date of a date of the Julian calendar."""
    a = (14 - month) // 12
    y, m = year + 4800 - a, month + 12 * a - 3
    return datetime.date.fromordinal(day + (153 * m + 2) // 5 + 365 * y + y // 4 - 32083 - 1721425)


def test_years_before_1583_are_the_command_lines_days_in_datetimes_calendar():
    # The command line takes and shows the Julian calendar before 1582 October 15; the
    # module datetime's Gregorian: the same days under other names.
    assert gregorian(1582, 10, 4) == datetime.date(1582, 10, 14) and gregorian(2024, 1, 1) == datetime.date(2024, 1, 14)
    said = subprocess.run([program(), "eclipses", "1000", "--json"], capture_output=True, text=True, check=True).stdout
    shown = sorted(json.loads(line)["greatestEclipse"]["utc"] for line in said.splitlines())
    found = lunovis.eclipses(1000)
    assert len(found) == len(shown) == 6
    for eclipse, text in zip(found, shown):
        day = gregorian(int(text[:4]), int(text[5:7]), int(text[8:10]))
        moment = datetime.datetime.combine(day, datetime.time.fromisoformat(text[11:19]), datetime.timezone.utc)
        assert abs((eclipse.time - moment).total_seconds()) <= 0.5, (eclipse, text)

    said = subprocess.run([program(), "hijri", "--lat", "21.4225", "--lon", "39.8262", "--tz", "3", "--date",
                           "1000-03-20", "--criterion", "yallop", "--json"],
                          capture_output=True, text=True, check=True).stdout
    shown = json.loads(said)
    h = lunovis.hijri(lunovis.Place(21.4225, 39.8262, 0, 3), gregorian(1000, 3, 20))
    assert (h.day, h.month, h.year) == (shown["dayOfMonth"], shown["month"], shown["year"]) == (11, "Rabi Al-Thani", 390)
    assert h.month_start == gregorian(*map(int, shown["crescentFirstSeen"].split("-")))
    assert [p.time.year for p in lunovis.phases(500)[:1]] == [500]
    with pytest.raises(ValueError, match="year 499"):
        lunovis.phases(499)
