"""The Sun, the Moon and the young crescent for a place and a moment.

lunovis computes positions, rising and setting, the phases, apsides and
eclipses of the Moon, and judges whether the young crescent can be seen
after sunset by the criteria of Yallop, Odeh and eleven others, for one
place or over a grid of places at once.

Places carry their time zone (an IANA name such as "Europe/London", a fixed
offset in hours, or any tzinfo); without one they keep the fixed zone of
their longitude's whole hour, as the command line gives bare coordinates.  Every moment
given must be a timezone-aware datetime.datetime (a naive datetime is
refused, never guessed); every moment returned is aware, in the place's
zone where there is a place, in UTC otherwise.  Dates may be
datetime.date, an aware datetime (its date in the place's zone) or an ISO
text "YYYY-MM-DD", from the year 500 to 2100.  They are datetime's, the Gregorian
calendar throughout: the command line names the days before 1582 October 15 by the
Julian calendar, so its --date 1000-03-20 is datetime.date(1000, 3, 26) here.

Angles are degrees, distances kilometres (the Sun's: astronomical units),
crescent widths and semi-diameters minutes of arc, lags minutes of time.

    >>> import lunovis
    >>> mecca = lunovis.Place(21.4225, 39.8262, 277, "Asia/Riyadh")
    >>> c = lunovis.crescent(mecca, "2024-03-11", "yallop")
    >>> c.letter, round(c.q, 3)
    ('A', 1.145)
"""

from __future__ import annotations

import csv
import dataclasses
import datetime
import math
import numbers
import os
import pathlib
import zoneinfo
from typing import TYPE_CHECKING, Any, Optional, Sequence, Union

from . import _core

if TYPE_CHECKING:
    import numpy

__all__ = [
    "Place", "Sun", "Moon", "RiseSet", "Crescent", "Phase", "Apsis", "Eclipse", "Hijri",
    "sun", "moon", "rise_set", "sunrise", "sunset", "phases", "next_new_moon", "apsides",
    "crescent", "visibility_map", "eclipses", "hijri", "CalendarMonth", "calendar", "delta_t", "coastlines",
    "CRITERIA",
]

__version__: str = _core.__version__

# What the functions take: a place's zone (see Place), a date, a moment, a criterion.
Zone = Union[str, float, datetime.timedelta, datetime.tzinfo, None]
Date = Union[datetime.date, str]
Moment = Union[datetime.datetime, str]
Criterion = Union[str, int]

UTC = datetime.timezone.utc
_FIRST_YEAR, _LAST_YEAR = 500, 2100  # the years the series serve, as the command line takes them
# The heights of a place, metres: from the Dead Sea's shore (-430 m) up, as the command
# line's --height takes them.
_LOWEST_HEIGHT, _HIGHEST_HEIGHT = -500, 9999
# The coastlines coastlines() reads unless given another file.
_WORLD_MAP = pathlib.Path(__file__).with_name("data") / "worldmap.dat"
_DAY_NUMBER_ZERO = datetime.datetime(1899, 12, 31, 12, tzinfo=UTC)

# The criteria by their words, with their numbers (the preferences' 0-12, Odeh 14), as the
# program's table lists them and its commands take them ("yallop", "ilyas-c", ...).
CRITERIA = {c["word"]: c["number"] for c in _core.criteria()}
# The names this module took before the table's words, for the same criteria.
_ALIASES = {"ibn tariq": "ibn-tariq", "indian": "indian-schoch", "ilyas a": "ilyas-a", "ilyas b": "ilyas-b",
            "ilyas c": "ilyas-c", "rgo": "rgo-67"}
CRITERIA.update({alias: CRITERIA[word] for alias, word in _ALIASES.items()})
_MOMENTS = {"sunset": _core.YallopMoment.sunset, "best": _core.YallopMoment.best_time,
            "minus5": _core.YallopMoment.sun_five_down}
# The words of the commands' JSON for the statuses of rising and setting and the causes of no
# sighting.
_STATUS = {0: "risesAndSets", 1: "neverSets", 2: "neverRises"}


def _core_date(date: datetime.date) -> tuple[int, int, int]:
    """The year, month and day the core names a date's day by: datetime's calendar is the
    Gregorian throughout, the program's the Julian before 1582 October 15."""
    return _core.calendar_date((date - _DAY_NUMBER_ZERO.date()).days)


def _date_of_core(year: int, month: int, day: int) -> datetime.date:
    """The datetime.date of the day the core names year, month and day."""
    return _DAY_NUMBER_ZERO.date() + datetime.timedelta(days=_core.day_number(year, month, day))


def _number(value: object, name: str, low: float = -math.inf, high: float = math.inf) -> float:
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a number, not {type(value).__name__}")
    value = float(value)
    if math.isnan(value):
        raise ValueError(f"{name} is NaN")
    if not low <= value <= high:
        raise ValueError(f"{name} {value:g} is outside {low:g} to {high:g}")
    return value


def _zone(zone: Zone, lon: float) -> datetime.tzinfo:
    if zone is None:
        zone = _core.longitude_zone(lon)
    if isinstance(zone, datetime.tzinfo):
        return zone
    if isinstance(zone, str):
        try:
            return zoneinfo.ZoneInfo(zone)
        except (zoneinfo.ZoneInfoNotFoundError, ValueError) as error:
            raise ValueError(f"unknown time zone {zone!r}") from error
    if isinstance(zone, datetime.timedelta):
        hours = zone.total_seconds() / 3600
    else:
        hours = _number(zone, "zone offset (hours)")
    hours = _number(hours, "zone offset (hours)", -14, 14)
    return datetime.timezone(datetime.timedelta(hours=hours))


@dataclasses.dataclass(frozen=True, slots=True, init=False, repr=False)
class Place:
    """An observing place.

    Place(lat, lon, height=0, zone=None, name=None, temperature=25, pressure=1010)

    lat, lon: degrees, north and east positive (-90..90, -180..180).
    height: metres above sea level (-500..9999: the Dead Sea's shore is at -430).
    zone: the place's time zone: an IANA name ("Asia/Riyadh"), a fixed offset
      from UT in hours (3, -5.5) or a datetime.timedelta, or a tzinfo.  Summer time
      follows the zone's own rules.  None: the fixed zone of the longitude's whole hour
      (lon / 15 rounded, halves to even: -83.45 gives -6), without summer time, as the
      command line takes bare --lat and --lon.
    temperature, pressure: degrees Celsius and millibars, for refraction.
    A Place is a value: it cannot be changed (dataclasses.replace makes another), and
    two places of the same fields are equal and hash alike.
    """

    lat: float
    lon: float
    height: float
    zone: datetime.tzinfo
    name: Optional[str]
    temperature: int
    pressure: int

    def __init__(self, lat: float, lon: float, height: float = 0, zone: Zone = None, name: Optional[str] = None, *,
                 temperature: float = 25, pressure: float = 1010) -> None:
        lat = _number(lat, "lat", -90, 90)
        lon = _number(lon, "lon", -180, 180)
        fields = dict(lat=lat, lon=lon, height=_number(height, "height", _LOWEST_HEIGHT, _HIGHEST_HEIGHT),
                      zone=_zone(zone, lon), name=name,
                      temperature=int(_number(temperature, "temperature", -100, 100)),
                      pressure=int(_number(pressure, "pressure", 0, 2000)))
        for field, value in fields.items():
            object.__setattr__(self, field, value)

    def __repr__(self) -> str:
        name = f", name={self.name!r}" if self.name else ""
        return f"Place({self.lat!r}, {self.lon!r}, {self.height!r}, {str(self.zone)!r}{name})"

    def _observer(self, date: datetime.date, zone_hours: float) -> _core.Observer:
        return _core.Observer(self.lat, self.lon, self.height, zone_hours, *_core_date(date))

    def _options(self, topocentric: bool = True, refraction: bool = True,
                 sunset: str = "apparent") -> _core.PositionOptions:
        return _options(topocentric, refraction, sunset, self.temperature, self.pressure)

    def _offset_hours(self, moment: datetime.datetime) -> float:
        offset = moment.astimezone(self.zone).utcoffset()
        assert offset is not None  # an aware moment in a zone
        return offset.total_seconds() / 3600

    def _day(self, date: datetime.date) -> _core.Observer:
        """The observer of a civil date, with the zone's offset at its noon."""
        noon = datetime.datetime(date.year, date.month, date.day, 12, tzinfo=self.zone)
        return self._observer(date, self._offset_hours(noon))


def _options(topocentric: bool = True, refraction: bool = True, sunset: str = "apparent", temperature: int = 25,
             pressure: int = 1010) -> _core.PositionOptions:
    kinds = {"apparent": _core.SunsetKind.apparent, "geometric": _core.SunsetKind.geometric}
    if sunset not in kinds:
        raise ValueError(f"sunset must be 'apparent' or 'geometric', not {sunset!r}")
    return _core.PositionOptions(bool(topocentric), bool(refraction), temperature, pressure, kinds[sunset])


def _place(place: object) -> Place:
    if not isinstance(place, Place):
        raise TypeError(f"place must be a lunovis.Place, not {type(place).__name__}")
    return place


def _integer(value: object, name: str) -> int:
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}")
    return int(value)


def _threads(threads: object) -> int:
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral) or not 0 <= threads <= 1024:
        raise ValueError("threads must be a whole number from 0 (all) to 1024")
    return int(threads)


def _year(year: object) -> int:
    year = _integer(year, "year")
    if not _FIRST_YEAR <= year <= _LAST_YEAR:
        raise ValueError(f"year {year} is outside {_FIRST_YEAR} to {_LAST_YEAR}")
    return int(year)


def _moment(t: object) -> datetime.datetime:
    if isinstance(t, str):
        try:
            t = datetime.datetime.fromisoformat(t)
        except ValueError as error:
            raise ValueError(f"{t!r} is not an ISO 8601 date and time") from error
    if not isinstance(t, datetime.datetime):
        raise TypeError(f"the moment must be a datetime.datetime, not {type(t).__name__}")
    if t.tzinfo is None or t.utcoffset() is None:
        raise ValueError("a naive datetime has no time zone: give tzinfo (for UT, datetime.timezone.utc)")
    _year(t.astimezone(UTC).year)
    return t


def _date(date: object, zone: datetime.tzinfo = UTC) -> datetime.date:
    if isinstance(date, str):
        try:
            date = datetime.date.fromisoformat(date)
        except ValueError as error:
            raise ValueError(f"{date!r} is not a date YYYY-MM-DD") from error
    if isinstance(date, datetime.datetime):
        date = _moment(date).astimezone(zone).date()
    if not isinstance(date, datetime.date):
        raise TypeError(f"the date must be a datetime.date or 'YYYY-MM-DD', not {type(date).__name__}")
    _year(date.year)
    return date


def _at(date: datetime.date, ut_hours: Optional[float], zone: datetime.tzinfo) -> Optional[datetime.datetime]:
    """The moment ut_hours after 0h UT of a date, in a zone; None for NaN."""
    if ut_hours is None or math.isnan(ut_hours):
        return None
    midnight = datetime.datetime(date.year, date.month, date.day, tzinfo=UTC)
    return (midnight + datetime.timedelta(hours=ut_hours)).astimezone(zone)


def _instant(day_number: float, zone: datetime.tzinfo = UTC) -> datetime.datetime:
    """The moment of a day number (UT days from 1899 December 31, 12h)."""
    return (_DAY_NUMBER_ZERO + datetime.timedelta(days=day_number)).astimezone(zone)


def _criterion(criterion: object) -> int:
    if isinstance(criterion, str):
        key = criterion.strip().lower()
        number = _core.criterion_of_word(_ALIASES.get(key, key))
        if number is None:
            known = ", ".join(f"{c['number']} {c['word']}" for c in _core.criteria())
            raise ValueError(f"unknown criterion {criterion!r}; known: {known}")
        return number
    if isinstance(criterion, bool) or not isinstance(criterion, numbers.Integral):
        raise TypeError(f"criterion must be a word or a number 0-12, 14-20, not {type(criterion).__name__}")
    if criterion not in CRITERIA.values():
        raise ValueError(f"unknown criterion {criterion}; the numbers run from 0 to 12 and 14 to 20")
    return int(criterion)


def _yallop_moment(moment: str) -> _core.YallopMoment:
    if moment not in _MOMENTS:
        raise ValueError(f"moment must be one of {', '.join(_MOMENTS)}, not {moment!r}")
    return _MOMENTS[moment]


def _rounded(value: object) -> object:
    return round(value, 4) if isinstance(value, float) else value


class _Result:
    def __repr__(self) -> str:
        fields = ", ".join(f"{f.name}={_rounded(getattr(self, f.name))!r}" for f in dataclasses.fields(self))
        return f"{type(self).__name__}({fields})"


@dataclasses.dataclass(frozen=True, repr=False)
class Sun(_Result):
    """The Sun seen from a place at a moment.

    time: the moment (aware datetime, the place's zone).
    ra, dec: apparent right ascension and declination, degrees (topocentric when asked).
    altitude, azimuth: degrees; altitude refracted when asked; azimuth from north through east.
    distance: astronomical units.
    """
    time: datetime.datetime
    ra: float
    dec: float
    altitude: float
    azimuth: float
    distance: float


@dataclasses.dataclass(frozen=True, repr=False)
class Moon(_Result):
    """The Moon seen from a place at a moment.

    time: the moment (aware datetime, the place's zone).
    ra, dec: apparent right ascension and declination, degrees (topocentric when asked).
    altitude, azimuth: degrees; altitude refracted when asked; azimuth from north through east.
    distance: kilometres from the Earth's centre.
    semi_diameter: minutes of arc (topocentric when asked).
    phase: the illuminated fraction of the disc, 0 to 1.
    phase_angle: the angle Sun-Moon-Earth, degrees.
    elongation: the angular distance of the Moon from the Sun, degrees.
    age: days from the new moon of the current lunation, as the program's summary counts it:
      the lunation is the one nearest the date, so the age is negative (to about -15 days)
      before its new moon; next_new_moon() gives the next one.
    magnitude: apparent visual magnitude.
    width: the width of the crescent, minutes of arc.
    bright_limb: position angle of the midpoint of the bright limb, degrees from north through east.
    """
    time: datetime.datetime
    ra: float
    dec: float
    altitude: float
    azimuth: float
    distance: float
    semi_diameter: float
    phase: float
    phase_angle: float
    elongation: float
    age: float
    magnitude: float
    width: float
    bright_limb: float


def _sky(place: Place, t: Moment, topocentric: bool, refraction: bool) -> tuple[datetime.datetime, dict[str, Any]]:
    place = _place(place)
    t = _moment(t)
    local = t.astimezone(place.zone)
    observer = place._observer(local.date(), place._offset_hours(t))
    midnight = datetime.datetime(local.year, local.month, local.day, tzinfo=UTC)
    ut_hours = (t - midnight).total_seconds() / 3600
    return local, _core.instant(observer, ut_hours, place._options(topocentric, refraction))


def sun(place: Place, t: Moment, *, topocentric: bool = True, refraction: bool = True) -> Sun:
    """The Sun seen from place at moment t (an aware datetime).

    topocentric: positions seen from the place (True) or from the Earth's centre.
    refraction: altitudes corrected for refraction at the place's temperature and pressure.
    Returns a Sun: ra, dec, altitude, azimuth (degrees), distance (au).
    """
    local, v = _sky(place, t, topocentric, refraction)
    return Sun(local, v["sun_ra"], v["sun_dec"], v["sun_altitude"], v["sun_azimuth"], v["sun_distance"])


def moon(place: Place, t: Moment, *, topocentric: bool = True, refraction: bool = True) -> Moon:
    """The Moon seen from place at moment t (an aware datetime).

    topocentric: positions seen from the place (True) or from the Earth's centre.
    refraction: altitudes corrected for refraction at the place's temperature and pressure.
    Returns a Moon: ra, dec, altitude, azimuth, phase_angle, elongation, bright_limb (degrees),
    distance (km), semi_diameter and width (minutes of arc), phase (illuminated fraction),
    age (days), magnitude.
    """
    local, v = _sky(place, t, topocentric, refraction)
    return Moon(local, v["moon_ra"], v["moon_dec"], v["moon_altitude"], v["moon_azimuth"], v["moon_distance"],
                v["semi_diameter"], v["illuminated"], v["phase_angle"], v["elongation"], v["age"],
                v["magnitude"], v["width"], v["bright_limb"])


@dataclasses.dataclass(frozen=True, repr=False)
class RiseSet(_Result):
    """Rising and setting of the Sun and the Moon on a date at a place.

    Times are aware datetimes in the place's zone, None where the event does not happen that date.
    sun_status, moon_status: "risesAndSets", "neverRises" (below the horizon all day) or
      "neverSets" (above it all day).
    moonrise_status, moonset_status: the Moon's status, or "risesNextDay" / "setsNextDay" when
      that event falls on the following date.
    moonrise_azimuth, moonset_azimuth: degrees from north through east.
    """
    date: datetime.date
    sunrise: Optional[datetime.datetime]
    sunset: Optional[datetime.datetime]
    sun_status: str
    moonrise: Optional[datetime.datetime]
    moonset: Optional[datetime.datetime]
    moon_status: str
    moonrise_status: str
    moonset_status: str
    moonrise_azimuth: float
    moonset_azimuth: float


def rise_set(place: Place, date: Date, *, sunset: str = "apparent", topocentric: bool = True) -> RiseSet:
    """Sunrise, sunset, moonrise and moonset on a date at place.

    date: datetime.date, 'YYYY-MM-DD', or an aware datetime (its date in the place's zone).
    sunset: "apparent" (upper limb on the refracted horizon) or "geometric" (the Sun's centre
      on the airless horizon).
    topocentric: the Moon's parallax and the dip of the horizon for the place's height.
    Returns a RiseSet; the times are aware datetimes in the place's zone.
    """
    place = _place(place)
    day = _date(date, place.zone)
    v = _core.rise_set(place._day(day), place._options(topocentric, True, sunset))
    zone = place.zone
    moon_status = _STATUS[v["moon_status"]]
    rise_status = "risesNextDay" if v["rises_next_day"] else moon_status
    set_status = "setsNextDay" if v["sets_next_day"] else moon_status
    moon_time = (lambda key, status: _at(day, v[key], zone) if status == _STATUS[0] else None)
    return RiseSet(day, _at(day, v["sunrise"], zone), _at(day, v["sunset"], zone), _STATUS[v["sun_status"]],
                   moon_time("moonrise", rise_status), moon_time("moonset", set_status), moon_status,
                   rise_status, set_status, v["moonrise_azimuth"], v["moonset_azimuth"])


def sunrise(place: Place, date: Date, *, sunset: str = "apparent",
            topocentric: bool = True) -> Optional[datetime.datetime]:
    """The moment of sunrise on a date at place (aware datetime in the place's zone).

    Returns None when the Sun does not rise and set that date (rise_set tells which way).
    sunset: "apparent" (upper limb on the refracted horizon) or "geometric" (centre, no air).
    """
    return rise_set(place, date, sunset=sunset, topocentric=topocentric).sunrise


def sunset(place: Place, date: Date, *, sunset: str = "apparent",
           topocentric: bool = True) -> Optional[datetime.datetime]:
    """The moment of sunset on a date at place (aware datetime in the place's zone).

    date: datetime.date, 'YYYY-MM-DD', or an aware datetime (its date in the place's zone).
    sunset: "apparent" (the upper limb on the refracted horizon, the default) or "geometric"
      (the Sun's centre on the airless horizon).
    topocentric: the dip of the horizon for the place's height.
    Returns None when the Sun does not set that date: rise_set(place, date).sun_status says
    whether it never rises or never sets.

    Example: lunovis.sunset(lunovis.Place(51.48, 0, 0, "Europe/London"), "2024-06-21")
    is about 21:21 BST (21:20:58) on the longest day at Greenwich.
    """
    return rise_set(place, date, sunset=sunset, topocentric=topocentric).sunset


@dataclasses.dataclass(frozen=True, repr=False)
class Phase(_Result):
    """A principal phase: kind "new" or "full", and its moment (aware datetime, UTC)."""
    kind: str
    time: datetime.datetime


def _lunation(year: float) -> int:
    return math.floor((year - 2000) * 12.3685)


def phases(year: int) -> list[Phase]:
    """The new and full moons whose moment (UT) falls in year, in order of time.

    Returns a list of Phase(kind, time) with kind "new" or "full" and time in UTC.
    """
    year = _year(year)
    found = []
    for new, full in _core.new_and_full_moons(_lunation(year) - 1, _lunation(year + 1) + 1):
        found += [Phase("new", _instant(new)), Phase("full", _instant(full))]
    return sorted((p for p in found if p.time.year == year), key=lambda p: p.time)


def next_new_moon(t: Moment) -> datetime.datetime:
    """The first new moon after moment t (aware datetime); returned in UTC."""
    t = _moment(t)
    k = _lunation(t.year + (t.timetuple().tm_yday - 1) / 366)
    for new, _ in _core.new_and_full_moons(k - 2, k + 3):
        if _instant(new) > t:
            return _instant(new)
    raise AssertionError("no new moon within five lunations")


@dataclasses.dataclass(frozen=True, repr=False)
class Apsis(_Result):
    """A perigee or apogee of the Moon: kind "perigee" or "apogee", time (aware datetime, UTC)."""
    kind: str
    time: datetime.datetime


def apsides(year: int) -> list[Apsis]:
    """The perigees and apogees of the Moon whose moment (UT) falls in year, in order of time."""
    year = _year(year)
    # The core's years around it, which begin up to ten days later before 1583.
    found = [Apsis("perigee" if perigee else "apogee", _instant(day))
             for core_year in (year - 1, year) for perigee, day in _core.apsides(core_year)]
    unique = {(a.kind, a.time.replace(microsecond=0)): a for a in found if a.time.year == year}
    return sorted(unique.values(), key=lambda a: a.time)


def delta_t(date: Date) -> float:
    """Delta T, dynamical time (TD) minus universal time (UT), in seconds for a date.

    The series of the Moon and the Sun run in TD; the moments this module returns are UT
    (the phases, apsides and eclipses are computed in TD and brought to UT with this).
    """
    day = _date(date)
    return _core.delta_t(*_core_date(day))


def coastlines(path: Union[str, os.PathLike[str], None] = None) -> list[numpy.ndarray]:
    """The coastlines of the program's worldmap.dat as a list of numpy arrays of shape
    (points, 2): longitude and latitude in degrees, each a closed ring.

    path: a file of that form; None (the default) the package's own copy.
    Raises OSError when the file cannot be read.
    """
    name = os.fspath(_WORLD_MAP if path is None else path)
    lines = _core.coastlines(name)
    if lines is None:
        raise OSError(f"cannot read {name!r}")
    return lines


@dataclasses.dataclass(frozen=True, repr=False)
class Crescent(_Result):
    """The young crescent judged on the evening of a date at a place.

    criterion: the criterion's number (0-12, Odeh 14); criterion_name: the short name the
      program shows for it ("Yallop/BT", "Ilyas_C", "Odeh").
    visible: the verdict is one of the criterion's classes of sighting (Yallop A-D, "Should be
      visible", SAAO "Improbable") for a Moon from 0 to 7 days old.
    visibility: the criterion's class, 0 not visible, 1 visible / Yallop A / Odeh A,
      2 improbable / Yallop B / Odeh B, 3 Yallop C / Odeh C, 4 Yallop D; 0 also where the
      text says the Moon is not new or the criterion does not apply.
    letter: the zone: Yallop's A to F (E and F split by q), Odeh's A to D, SAAO's A (visible)
      and B (improbable), the others' A "Should be visible"; N where those see nothing.
      None where the Sun does not set.
    text: the verdict as the program words it ("A: Easily visible", "Should be visible",
      "Not visible", "Not applicable", "Moon not new").
    q: Yallop's q (None for the other criteria, and where ARCV is below 0).
    v: Odeh's V (None for the other criteria, and where there is no best time).
    time: the moment arcl, arcv and width are taken at (Yallop: sunset, the best time or the
      Sun 5 degrees down as `moment` says; Odeh: the best time; the others: sunset).
    arcl: the Moon-Sun elongation, degrees.  arcv: the Moon's altitude above the Sun's,
      degrees (Yallop: airless, geocentric; Odeh: airless, topocentric).
    width: the crescent width, minutes of arc (Yallop and Odeh: topocentric).
    semi_diameter: the Moon's topocentric semi-diameter at sunset, minutes of arc; width and
      semi_diameter are None for the criteria whose positions are geocentric.
    daz, moon_altitude, sun_altitude, moon_azimuth, sun_azimuth: at sunset under the
      criterion's position model, degrees.
    age: hours from the conjunction to sunset.  lag: moonset minus sunset, minutes.
    sunset, moonset, best_time (sunset + 4/9 of the lag), new_moon: aware datetimes, the place's
      zone; None where there is none.  The moonset is the evening's: the Moon's first setting
      after the sunset, after midnight if it sets then (for a Moon already down at sunset, its
      setting before it, and the lag is negative).
    sun_sets: False when the Sun does not set that date (nothing is judged).
    """
    date: datetime.date
    criterion: int
    criterion_name: str
    visible: bool
    visibility: int
    letter: Optional[str]
    text: str
    q: Optional[float]
    v: Optional[float]
    time: Optional[datetime.datetime]
    arcl: Optional[float]
    arcv: Optional[float]
    daz: Optional[float]
    width: Optional[float]
    semi_diameter: Optional[float]
    moon_altitude: Optional[float]
    sun_altitude: Optional[float]
    moon_azimuth: Optional[float]
    sun_azimuth: Optional[float]
    age: Optional[float]
    lag: Optional[float]
    sunset: Optional[datetime.datetime]
    moonset: Optional[datetime.datetime]
    best_time: Optional[datetime.datetime]
    new_moon: datetime.datetime
    sun_sets: bool

    def __str__(self) -> str:
        if not self.sun_sets:
            return f"{self.date}: {self.criterion_name}: the Sun does not set"
        parts = [f"{self.date}: {self.criterion_name}: {self.text}"]
        if self.q is not None:
            parts.append(f"q {self.q:+.3f}")
        if self.v is not None:
            parts.append(f"V {self.v:+.2f}")
        when = self.time.strftime("%H:%M:%S %Z")
        width = f"width {self.width:.3f}', " if self.width is not None else ""
        parts.append(f"at {when}; ARCL {self.arcl:.2f} deg, ARCV {self.arcv:.2f} deg, DAZ {self.daz:.2f} deg, "
                     f"{width}age {self.age:.2f} h")
        if self.lag is not None:
            parts.append(f"lag {self.lag:.1f} min")
        return ", ".join(parts)


def crescent(place: Place, date: Date, criterion: Criterion = "yallop", *, moment: str = "best",
             topocentric: bool = True) -> Crescent:
    """Judges the young crescent on the evening of date at place.

    criterion: "yallop" (the default), "odeh", another word of CRITERIA ("ilyas-c"; case does
      not matter), or a number 0-12 (14: Odeh), as the command line's --criterion takes them.
    moment: when Yallop's criterion is applied: "best" (sunset + 4/9 of the sunset-moonset
      lag, the default), "sunset", or "minus5" (the Sun 5 degrees below the horizon).
    topocentric: the dip of the sea horizon for the place's height at sunset and moonset.
    The positions follow the criterion's own model (topocentric or geocentric, refracted or
    not), as the program's summary judges the evening.  Returns a Crescent; print() gives a
    one-line summary.

    >>> c = lunovis.crescent(lunovis.Place(21.4225, 39.8262, 277, "Asia/Riyadh"), "2024-03-11")
    >>> c.letter, round(c.q, 3)
    ('A', 1.145)
    """
    place = _place(place)
    number = _criterion(criterion)
    when = _yallop_moment(moment)
    day = _date(date, place.zone)
    v = _core.crescent(place._day(day), number, when, place._options(topocentric))
    at = (lambda key: _at(day, v.get(key), place.zone))
    name = _core.criterion_name(number, when)
    new_moon = _instant(v["new_moon"], place.zone)
    if not v["sun_sets"]:
        quantities = dict.fromkeys(f.name for f in dataclasses.fields(Crescent))
        quantities.update(date=day, criterion=number, criterion_name=name, visible=False, visibility=0,
                          text="the Sun does not set", new_moon=new_moon, sun_sets=False)
        return Crescent(**quantities)
    nan_none = (lambda key: None if v.get(key) is None or math.isnan(v[key]) else v[key])
    return Crescent(day, number, name, v["visible"], v["visibility"], v["letter"], v["text"], v.get("q"),
                    v.get("v"), at("time"),
                    v["arcl"], v["arcv"], v["daz"], nan_none("width"), nan_none("semi_diameter"), v["moon_altitude"],
                    v["sun_altitude"], v["moon_azimuth"], v["sun_azimuth"], v["age"], v.get("lag"),
                    at("sunset"), at("moonset"), at("best_time"), new_moon, True)


def visibility_map(date: Date, criterion: Criterion = "yallop", resolution: float = 1.0,
                   region: Optional[Sequence[float]] = None, *, moment: str = "best",
                   threads: int = 0) -> dict[str, Any]:
    """Judges the crescent on the evening of date over a grid of places.

    date: the evening (datetime.date or 'YYYY-MM-DD'); each place judges its own evening.
    criterion: as crescent() takes it; moment: as crescent() takes it, for Yallop.
    resolution: the grid spacing in degrees (0.05 to 10).
    region: (lon_west, lat_south, lon_east, lat_north) in degrees; default the band
      -180..180, -60..60 (43,560 places at 1 degree); (-180, -90, 180, 90) is the whole globe.
      The places are those of the map command: from the south-west corner every resolution
      degrees north and east up to the region's north and east edges.  lon_east below
      lon_west runs east across the 180 degree meridian ((170, -30, -170, 30) maps the
      Pacific), the longitudes given within -180..180.  Around the world the 180 degree
      meridian is the -180 one and is not repeated.
    threads: threads that judge the places (0, the default: all the machine has).  The
      interpreter is released while they work; the results are the same for any number.
    The arrays take about 170 bytes a place (a global 0.1 degree grid, 6.5 million places,
    about 1.1 GB).

    Each place is judged as the map command judges it (the same numbers as its --csv): at
    sea level, in the zone of the multiple of 15 degrees nearest its longitude.  Returns a
    dict of numpy arrays, each of shape (latitudes, longitudes), latitudes from south to north:
      lat, lon: degrees.  visibility: the criterion's class (int8, 0 not visible).
      letter: the zone letter as Crescent.letter gives it; "" where the Sun does not set.
      cause: why the crescent is not seen: "belowCriterion", "moonSetsFirst",
        "conjunctionAfterSunset", "noSunset"; "" where it is seen.
      sun_sets: bool.  age: hours from the conjunction to sunset.
      sunset, best_time: numpy datetime64 in UT (NaT where there is none).
      moon_altitude, moon_azimuth, sun_altitude, sun_azimuth, daz, elongation: degrees, at
        sunset under the criterion's position model.  moon_distance: km.
      semi_diameter: the topocentric one at sunset, minutes of arc.
      arcv, arcl (degrees), width (minutes of arc): as Crescent gives them (Yallop and Odeh at
        their own instant, the others at sunset).
      lag: moonset minus sunset, minutes.  q: Yallop's q.  v: Odeh's V.
      NaN where a quantity does not apply or was not computed for the criterion.
    and "new_moon": the conjunction (aware datetime, UTC), "criterion": its number, "texts":
    the text of each letter, as the map's legend gives it, and "colours": its colour ("#rrggbb"),
    as the map command's pictures and GeoJSON draw it.
    """
    import numpy

    number = _criterion(criterion)
    when = _yallop_moment(moment)
    day = _date(date)
    resolution = _number(resolution, "resolution", 0.05, 10)
    if region is None:
        region = (-180, -60, 180, 60)
    if isinstance(region, (str, bytes)) or len(region) != 4:
        raise TypeError("region must be a sequence (lon_west, lat_south, lon_east, lat_north)")
    west, south, east, north = (_number(v, name, *limits) for v, name, limits in
                                zip(region, ("lon_west", "lat_south", "lon_east", "lat_north"),
                                    ((-180, 180), (-90, 90), (-180, 180), (-90, 90))))
    grid = _core.visibility_map(*_core_date(day), number, when, resolution, south, north, west, east,
                                _threads(threads), _options())
    grid["cause"] = numpy.array(_CAUSES)[grid["cause"]]
    for key in ("sunset", "best_time"):
        grid[key] = _ut_array(day, grid[key])
    grid["new_moon"] = _instant(grid["new_moon"])
    grid["criterion"] = number
    return grid


# The causes of no sighting, as the engine numbers them.
_CAUSES = ["", "belowCriterion", "moonSetsFirst", "conjunctionAfterSunset", "noSunset"]


def _ut_array(day: datetime.date, hours: numpy.ndarray) -> numpy.ndarray:
    """numpy datetime64 (UT, to the microsecond) of UT hours after 0h UT of a date; NaT for NaN."""
    import numpy
    midnight = numpy.datetime64(day.isoformat(), "us")
    microseconds = numpy.where(numpy.isnan(hours), 0, numpy.round(hours * 3.6e9)).astype("int64")
    return numpy.where(numpy.isnan(hours), numpy.datetime64("NaT", "us"), midnight + microseconds)


_ECLIPSE_KINDS = ["total", "annular", "annular-total", "non-central total or annular", "partial",
                  "umbral", "penumbral", "zero magnitude"]


@dataclasses.dataclass(frozen=True, repr=False)
class Eclipse(_Result):
    """An eclipse of the Sun or the Moon.

    body: "sun" or "moon".  time: the greatest eclipse (aware datetime, UTC).
    kind: solar "total", "annular", "annular-total", "non-central total or annular", "partial";
      lunar "umbral", "penumbral", "zero magnitude".
    magnitude: of a partial solar, an umbral or a penumbral lunar eclipse; None otherwise.
    gamma: least distance of the shadow axis from the Earth's centre, Earth radii.
    u: radius of the umbral cone in the fundamental plane, Earth radii.
    """
    body: str
    time: datetime.datetime
    kind: str
    magnitude: Optional[float]
    gamma: float
    u: float


def eclipses(year: int) -> list[Eclipse]:
    """The solar and lunar eclipses whose greatest eclipse falls in year, in order of time."""
    found = []
    year = _year(year)
    # The core's years around it, which begin up to ten days later before 1583.
    for e in (e for core_year in (year - 1, year) for e in _core.eclipses(core_year)):
        kind = _ECLIPSE_KINDS[e["kind"]]
        has_magnitude = kind in ("partial", "umbral", "penumbral")
        found.append(Eclipse("sun" if e["solar"] else "moon", _instant(e["greatest"]), kind,
                             e["magnitude"] if has_magnitude else None, e["gamma"], e["u"]))
    return sorted((e for e in found if e.time.year == year), key=lambda e: e.time)


@dataclasses.dataclass(frozen=True, repr=False)
class Hijri(_Result):
    """The Hijri date of a civil date at a place, the months begun by crescent sightings.

    day: the day of the month (above 30 when no sighting came in time); month: its name;
    year: the Hijri year; lunation: the Islamic lunation number.
    month_start: the civil date on whose evening (at sunset) the month began.
    seen: the crescent was seen on that evening (False: the month began on the fourth
      evening after the conjunction without a sighting).
    A Hijri day runs from sunset to sunset; the day given for a civil date is the one that
    begins at its sunset (the evening the crescent is seen begins day 1).
    """
    day: int
    month: str
    year: int
    lunation: int
    month_start: datetime.date
    seen: bool

    def __str__(self) -> str:
        return f"{self.day} {self.month} {self.year}"


def hijri(place: Place, date: Date, criterion: Criterion = "yallop", *, moment: str = "best",
          topocentric: bool = True) -> Hijri:
    """The Hijri date of date at place, each month begun on the evening the criterion first
    finds the crescent seen there after the conjunction.

    criterion, moment, topocentric: as crescent() takes them.  Returns a Hijri.
    """
    place = _place(place)
    number = _criterion(criterion)
    when = _yallop_moment(moment)
    day = _date(date, place.zone)
    v = _core.hijri(place._day(day), number, when, place._options(topocentric))
    return Hijri(v["day"], v["month"], v["year"], v["lunation"], _date_of_core(*v["month_start"]), v["seen"])


@dataclasses.dataclass(frozen=True, repr=False)
class CalendarMonth(_Result):
    """A Hijri month as a rule decides it; the fields of `lunovis calendar --json`.

    hijri_year, hijri_month (1-12), month_name: the month.
    first_day: the civil date that is its first day (its eve is the evening before).
    decision_evening: the 29th of the month before under the rule's count, whose evening decides.
    conjunction: the new moon before the month (aware datetime, UTC).
    criterion, criterion_name: the rule's word and short name.
    judged_at: where it was judged: the place's name (or its coordinates), the rule's site
      ("Mecca"), the country's code ("ID") or "globe".
    conditions_met: the rule held on the decision evening (else the month before had 30 days).
    held_at: for a rule of a country or of the globe, where its conditions first held:
      (latitude, longitude, sunset as an aware datetime in UTC); None otherwise.
    americas_exception: the unified calendar's exception of the Americas decided it.
    """
    hijri_year: int
    hijri_month: int
    month_name: str
    first_day: datetime.date
    decision_evening: datetime.date
    conjunction: datetime.datetime
    criterion: str
    criterion_name: str
    judged_at: str
    conditions_met: bool
    held_at: Optional[tuple[float, float, datetime.datetime]]
    americas_exception: bool

    def __str__(self) -> str:
        return f"1 {self.month_name} {self.hijri_year}: {self.first_day.isoformat()}"


def _country_places(gazetteer: Optional[os.PathLike[str] | str], country: str) -> list[tuple[float, float]]:
    """The (latitude, longitude) of the gazetteer's places of a country."""
    path = pathlib.Path("gazetteer.tsv" if gazetteer is None else os.fspath(gazetteer))
    try:
        with open(path, newline="", encoding="utf-8") as table:
            rows = csv.DictReader(table, delimiter="\t", quoting=csv.QUOTE_NONE)
            return [(float(r["latitude"]), float(r["longitude"])) for r in rows if r["country"] == country]
    except OSError as error:
        raise OSError(f"cannot read the gazetteer {os.fspath(path)!r}: {error.strerror}") from error


def calendar(year: int, criterion: Criterion, place: Optional[Place] = None, *, to_year: Optional[int] = None,
             country: Optional[str] = None, gazetteer: Optional[os.PathLike[str] | str] = None, moment: str = "best",
             topocentric: bool = True, threads: int = 0) -> list[CalendarMonth]:
    """The Hijri months of the years year to to_year (AH, 1 to 1520) as the criterion decides
    them, each on the evening of the 29th of the month before; a list of CalendarMonth.

    criterion: a word or number as crescent() takes them.  The rules of the official calendars
    are judged where their entry says ("umm-al-qura" at Mecca, "mabims" at any place of Indonesia
    or of country, "uihc" and "fcna" on the globe); any other criterion at place (a Place, its evenings
    on the dates of its zone's standard time today, as the command line takes them), which it
    then needs; its name, if any, is judged_at.  gazetteer: the gazetteer file (the program's
    data/gazetteer.tsv) a rule of a country takes its places from; default gazetteer.tsv in the
    working directory (OSError when it cannot be read).  moment, topocentric: as crescent() takes them.  threads: 0 all the
    machine has.  Raises TypeError or ValueError naming what is wrong.
    """
    first = _integer(year, "year")
    last = first if to_year is None else _integer(to_year, "to_year")
    low, high = _core.hijri_years
    for value, name in ((first, "year"), (last, "to_year")):
        if not low <= value <= high:
            raise ValueError(f"{name}: the Hijri year is not one of {low} to {high}")
    threads = _threads(threads)
    number = _criterion(criterion)
    when = _yallop_moment(moment)
    observer = None
    options = _options(topocentric)
    if place is not None:
        place = _place(place)
        # The zone's standard offset today, as the command line takes it.
        standard = datetime.datetime.now(place.zone)
        zone_hours = (standard.utcoffset() - (standard.dst() or datetime.timedelta())).total_seconds() / 3600
        observer = (place.lat, place.lon, zone_hours, place.height)
        options = place._options(topocentric)
    name = _core.criterion_name(number, when)
    word = next(w for w, n in CRITERIA.items() if n == number and w not in _ALIASES)
    code = None if country is None else str(country).upper()
    if code is not None and not (len(code) == 2 and code.isascii() and code.isalpha()):
        raise ValueError(f"country: {country!r} is not a two-letter country code (ISO 3166: GB, US, ...)")
    entry = next(c for c in _core.criteria() if c["number"] == number)
    places = _country_places(gazetteer, code or entry["country"]) if entry["scope"] == "country" else []
    months = _core.calendar(first, last, number, when, observer, code, places, threads, options)
    def judged_at(m: dict[str, Any]) -> str:
        return (place.name if place is not None else "") or m["judged_at"]

    def held(m: dict[str, Any]) -> Optional[tuple[float, float, datetime.datetime]]:
        if m["held_at"] is None:
            return None
        latitude, longitude, sunset = m["held_at"]
        return latitude, longitude, _instant(sunset)

    return [CalendarMonth(m["year"], m["month"], m["name"], _date_of_core(*m["first_day"]),
                          _date_of_core(*m["decision_evening"]), _instant(m["conjunction"]), word, name,
                          judged_at(m), m["met"], held(m), m["americas_exception"]) for m in months]
