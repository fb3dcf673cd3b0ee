"""The map example of examples/visibility_map.py: its numbers always, its drawing when
matplotlib is installed."""

import importlib.util
import pathlib

import numpy
import pytest

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "visibility_map.py"


def load_example():
    found = importlib.util.spec_from_file_location("visibility_map", EXAMPLE)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def test_example_zones_of_2024_march_10():
    grid, counts = load_example().compute("2024-03-10", "yallop", 2.0)
    # The first evening after the conjunction: class A only over the Pacific west of the date line.
    a = grid["letter"] == "A"
    assert counts["A"] > 0 and (grid["lon"][a] < -150).all()
    east = grid["letter"][(grid["lon"] > 20) & (grid["lon"] < 140)]
    assert not numpy.isin(east, list("ABCD")).any()


def test_example_draws_the_map(tmp_path):
    pytest.importorskip("matplotlib")
    output = tmp_path / "map.png"
    load_example().main(["2024-03-10", "yallop", str(output), "--resolution", "2"])
    assert output.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n" and output.stat().st_size > 20000


@pytest.mark.parametrize("words, said", [(["2024-13-01"], "not a date"), (["2200-03-10"], "year 2200"),
                                         (["2024-03-10", "kepler"], "unknown criterion"),
                                         (["2024-03-10", "--resolution", "0"], "resolution")])
def test_example_refuses_bad_arguments_as_usage(words, said, capsys):
    with pytest.raises(SystemExit) as exit:
        load_example().main(words)
    assert exit.value.code == 2
    error = capsys.readouterr().err
    assert said in error and "Traceback" not in error
