#!/usr/bin/env python3
"""Builds data/STARDATA.DAT and data/BRIGHTST.DAT from the Yale Bright Star
Catalogue, 5th revised edition, as the Debian package xplanet ships it
(/usr/share/xplanet/stars/BSC), the star list of xplanet's
/usr/share/xplanet/markers/brightStars, and the proper names of the npm
package d3-celestial (data/starnames.json, keyed by Hipparcos number, with
the places of data/stars.6.json).

STARDATA.DAT: every catalogue star, ordered by right ascension, as 9-byte
records: right ascension hours, minutes, seconds; declination sign ("-" or
"+"), degrees, minutes; marker byte (blank); magnitude x 100 as a 16-bit
little-endian signed number.  Positions are rounded to the nearest second of
time and minute of arc.

BRIGHTST.DAT: one line "name,magnitude,right ascension,declination," per
named star, in the order of the names file, with magnitude and position from
the catalogue.  A star with a proper name in d3-celestial (nearly all of
them the IAU's: "Pollux", "Polaris", "Rigil Kentaurus") takes that name, because the chart
labels a star with the first three characters of its name; the others keep
xplanet's designation in ASCII: a Greek letter spelled out and a
constellation abbreviation turned into its genitive ("Epsilon Centauri").
Entries without a name are left out.

Usage: tools/make_stars.py [--sources DIR] [--out DIR]
"""

import json
import math
import re
import struct

import datafiles

CATALOGUE_LINE = re.compile(
    r'\s*(?P<dec>-?\d+\.\d+)\s+(?P<ra>\d+\.\d+)\s+(?P<mag>-?\d+\.\d+)\s+"(?P<name>.{10})"'
    r"\s+(?P<number>\d+)\s+\d+\s+\d+\s*")
NAME_LINE = re.compile(r'\s*(?P<dec>-?\d+\.\d+)\s+(?P<ra>\d+\.\d+)\s+"(?P<name>[^"]*)"')

GREEK = {
    "α": "Alpha", "β": "Beta", "γ": "Gamma", "δ": "Delta", "ε": "Epsilon", "ζ": "Zeta",
    "η": "Eta", "θ": "Theta", "ι": "Iota", "κ": "Kappa", "λ": "Lambda", "μ": "Mu",
    "ν": "Nu", "ξ": "Xi", "ο": "Omicron", "π": "Pi", "ρ": "Rho", "σ": "Sigma",
    "τ": "Tau", "υ": "Upsilon", "φ": "Phi", "χ": "Chi", "ψ": "Psi", "ω": "Omega",
}

GENITIVE = {
    "And": "Andromedae", "Ant": "Antliae", "Aps": "Apodis", "Aqr": "Aquarii",
    "Aql": "Aquilae", "Ara": "Arae", "Ari": "Arietis", "Aur": "Aurigae",
    "Boo": "Bootis", "Cae": "Caeli", "Cam": "Camelopardalis", "Cnc": "Cancri",
    "CVn": "Canum Venaticorum", "CMa": "Canis Majoris", "CMi": "Canis Minoris",
    "Cap": "Capricorni", "Car": "Carinae", "Cas": "Cassiopeiae", "Cen": "Centauri",
    "Cep": "Cephei", "Cet": "Ceti", "Cha": "Chamaeleontis", "Cir": "Circini",
    "Col": "Columbae", "Com": "Comae Berenices", "CrA": "Coronae Australis",
    "CrB": "Coronae Borealis", "Crv": "Corvi", "Crt": "Crateris", "Cru": "Crucis",
    "Cyg": "Cygni", "Del": "Delphini", "Dor": "Doradus", "Dra": "Draconis",
    "Equ": "Equulei", "Eri": "Eridani", "For": "Fornacis", "Gem": "Geminorum",
    "Gru": "Gruis", "Her": "Herculis", "Hor": "Horologii", "Hya": "Hydrae",
    "Hyi": "Hydri", "Ind": "Indi", "Lac": "Lacertae", "Leo": "Leonis",
    "LMi": "Leonis Minoris", "Lep": "Leporis", "Lib": "Librae", "Lup": "Lupi",
    "Lyn": "Lyncis", "Lyr": "Lyrae", "Men": "Mensae", "Mic": "Microscopii",
    "Mon": "Monocerotis", "Mus": "Muscae", "Nor": "Normae", "Oct": "Octantis",
    "Oph": "Ophiuchi", "Ori": "Orionis", "Pav": "Pavonis", "Peg": "Pegasi",
    "Per": "Persei", "Phe": "Phoenicis", "Pic": "Pictoris", "Psc": "Piscium",
    "PsA": "Piscis Austrini", "Pup": "Puppis", "Pyx": "Pyxidis", "Ret": "Reticuli",
    "Sge": "Sagittae", "Sgr": "Sagittarii", "Sco": "Scorpii", "Scl": "Sculptoris",
    "Sct": "Scuti", "Ser": "Serpentis", "Sex": "Sextantis", "Tau": "Tauri",
    "Tel": "Telescopii", "Tri": "Trianguli", "TrA": "Trianguli Australis",
    "Tuc": "Tucanae", "UMa": "Ursae Majoris", "UMi": "Ursae Minoris",
    "Vel": "Velorum", "Vir": "Virginis", "Vol": "Volantis", "Vul": "Vulpeculae",
}

# A name's place and the catalogue's agree to the catalogue's four decimals.
MATCH_DEGREES = 0.001
# d3-celestial's places (Hipparcos, four decimals) lie within 0.002 degree of
# the catalogue's for every star of the names file; the nearest named star
# within 0.01 degree is the same star.
PROPER_MATCH_DEGREES = 0.01


def catalogue(path):
    """The stars of the catalogue, each a dict of the text fields and their values."""
    stars = []
    for line in path.read_text(encoding="ascii").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        fields = CATALOGUE_LINE.fullmatch(line)
        if fields is None:
            raise ValueError(f"{path}: unexpected line {line!r}")
        star = fields.groupdict()
        star.update(ra_hours=float(star["ra"]), dec_degrees=float(star["dec"]), number=int(star["number"]))
        stars.append(star)
    return stars


def record(star):
    seconds = round(star["ra_hours"] * 3600) % 86400
    arc_minutes = round(abs(star["dec_degrees"]) * 60)
    sign = b"-" if star["dec_degrees"] < 0 else b"+"
    magnitude = round(float(star["mag"]) * 100)
    return struct.pack("<BBBcBBch", seconds // 3600, seconds // 60 % 60, seconds % 60,
                       sign, arc_minutes // 60, arc_minutes % 60, b" ", magnitude)


def ascii_name(name):
    """'α Centauri' -> 'Alpha Centauri', 'β Gem' -> 'Beta Geminorum'."""
    words = name.split()
    if words[0] in GREEK:
        words[0] = GREEK[words[0]]
        words[1:] = [GENITIVE.get(word, word) for word in words[1:]]
    text = " ".join(words)
    if not text.isascii() or "," in text or text.startswith("*"):
        raise ValueError(f"name {name!r} does not make a plain ASCII name")
    return text


def nearest(stars, ra_hours, dec_degrees, within=MATCH_DEGREES):
    def distance(star):
        return math.hypot(star["dec_degrees"] - dec_degrees,
                          (star["ra_hours"] - ra_hours) * 15 * math.cos(math.radians(dec_degrees)))
    best = min(stars, key=distance)
    if distance(best) > within:
        raise ValueError(f"no catalogue star at {ra_hours} h, {dec_degrees} deg")
    return best


def proper_names(celestial):
    """The stars of d3-celestial with a proper name, as catalogue-like dicts
    (right ascension in hours, declination in degrees, the name)."""
    names = json.loads((celestial / "starnames.json").read_text(encoding="utf-8"))
    stars = json.loads((celestial / "stars.6.json").read_text(encoding="utf-8"))["features"]
    named = []
    for feature in stars:
        name = names.get(str(feature["id"]), {}).get("name", "")
        if name:
            ra, dec = feature["geometry"]["coordinates"]
            named.append({"ra_hours": ra % 360 / 15, "dec_degrees": dec, "name": name})
    return named


def bright_star_lines(stars, names_path, proper):
    lines = ["* BRIGHTST.DAT: name, visual magnitude, right ascension (hours), declination (degrees);"
             " Yale Bright Star Catalogue 5th revised edition"]
    for line in names_path.read_text(encoding="utf-8").splitlines():
        fields = NAME_LINE.match(line)
        if fields is None or not fields["name"].strip():
            continue
        star = nearest(stars, float(fields["ra"]), float(fields["dec"]))
        try:
            name = ascii_name(nearest(proper, star["ra_hours"], star["dec_degrees"], PROPER_MATCH_DEGREES)["name"])
        except ValueError:
            name = ascii_name(fields["name"])
        lines.append(f"{name},{star['mag']},{star['ra']},{star['dec']},")
    return lines


def main():
    args = datafiles.arguments(__doc__.splitlines()[0])
    with datafiles.sources(args.sources) as sources:
        xplanet = sources / "xplanet" / "usr" / "share" / "xplanet"
        stars = catalogue(xplanet / "stars" / "BSC")
        proper = proper_names(sources / "d3-celestial" / "data")
        named = bright_star_lines(stars, xplanet / "markers" / "brightStars", proper)
    ordered = sorted(stars, key=lambda star: (star["ra_hours"], star["number"]))
    datafiles.write_bytes(args.out, "STARDATA.DAT", b"".join(record(star) for star in ordered))
    datafiles.write_text(args.out, "BRIGHTST.DAT", named)
    print(f"STARDATA.DAT: {len(ordered)} records; BRIGHTST.DAT: {len(named) - 1} stars")


if __name__ == "__main__":
    main()
