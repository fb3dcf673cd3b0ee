#!/usr/bin/python3
"""Writes the manual page lunovis.1 from the program's own help texts, so
that it lists every command and option the program takes.

    make_manpage.py LUNOVIS OUTPUT
"""

import re
import subprocess
import sys

program, output = sys.argv[1], sys.argv[2]


def help_of(*words):
    return subprocess.run([program, *words, "--help"], capture_output=True, text=True, check=True).stdout


def roff(text):
    """Text as roff shows it: backslashes and leading dots and quotes escaped."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\n".join(("\\&" + line) if line.startswith((".", "'")) else line for line in text.split("\n"))


def parts(text):
    """The synopsis, the description and the options (name, value, help) of a help text."""
    usage, _, rest = text.partition("\n\n")
    description, _, options = rest.partition("\noptions:\n")
    entries = []
    for line in options.split("\n"):
        found = re.match(r"^  (-[-\w]+)(?: (\S+))?\s{2,}(.*)$", line)
        if found:
            entries.append(found.groups())
        elif line.startswith("    ") and entries:
            entries[-1] = (entries[-1][0], entries[-1][1], entries[-1][2] + " " + line.strip())
        elif not line.strip():
            break
    synopsis = [s.strip() for s in usage.replace("usage:", "").split("\n") if s.strip()]
    return synopsis, description.strip(), entries, options


def option_list(entries):
    lines = []
    for name, value, text in entries:
        lines += [".TP", f"\\fB{roff(name)}\\fR" + (f" \\fI{roff(value)}\\fR" if value else ""), roff(text)]
    return lines


top = help_of()
version = subprocess.run([program, "--version"], capture_output=True, text=True, check=True).stdout.split()[-1]
synopsis, description, entries, rest = parts(top)
commands = re.findall(r"^  (\w+)\s{2,}(.*)$", rest.split("commands (", 1)[1], re.M)

page = [f'.TH LUNOVIS 1 "" "lunovis {version}" "User Commands"', ".SH NAME",
        "lunovis \\- moon ephemeris and crescent visibility calculator", ".SH SYNOPSIS"]
for line in synopsis:
    page += [".br", roff(line)]
page += [".SH DESCRIPTION", roff(description), ".SH OPTIONS", *option_list(entries), ".SH COMMANDS",
         "Each command takes its own options; \\fBlunovis\\fR \\fIcommand\\fR \\fB\\-\\-help\\fR prints them.",
         "A value follows its option after \\(lq=\\(rq or as the next word."]
for name, summary in commands:
    command_synopsis, command_description, command_entries, _ = parts(help_of(name))
    page += [f".SS {name}", f"\\fBlunovis {roff(command_synopsis[0].split(' ', 1)[1])}\\fR" if " " in command_synopsis[0]
             else f"\\fBlunovis {name}\\fR", ".PP", roff(command_description), ".PP", "Options:",
             *option_list(command_entries)]
page += [".SH EXIT STATUS",
         "0 done; 1 a failure while running (a file that cannot be read or written, a catalogue that is missing);",
         "2 a mistake on the command line, said in one line that names the option.",
         ".SH FILES",
         ".TP", "\\fBDEFAULTS.LV\\fR, \\fBTOWNS.DAT\\fR, \\fBscan.dat\\fR",
         "the preferences, the atlas and the scan results, in the working directory.",
         ".TP", "\\fI<prefix>\\fR\\fB/share/lunovis/\\fR",
         "the catalogues (stars, constellations, coastline, craters, magnetic model, gazetteer) when the working",
         "directory has none; also found beside the program as \\fBdata/\\fR, and in \\fB../share/lunovis\\fR from",
         "the program's folder, so that an installation can be moved.",
         ".TP", "\\fI<prefix>\\fR\\fB/share/doc/lunovis/output.md\\fR",
         "the JSON and CSV of the commands, field by field; a JSON Schema of each in \\fBschema/\\fR beside it",
         "(\\fBdocs/\\fR of the sources).",
         ".SH ENVIRONMENT", ".TP", "\\fBLUNOVIS_PRINTER\\fR", "the printer port when \\fB\\-\\-printer\\fR is not given.",
         ".SH SEE ALSO",
         "The JSON and CSV of the commands follow \\fI<prefix>\\fR\\fB/share/doc/lunovis/output.md\\fR and",
         "its schemas \\fI<prefix>\\fR\\fB/share/doc/lunovis/schema/*.json\\fR."]

with open(output, "w") as out:
    out.write("\n".join(page) + "\n")
