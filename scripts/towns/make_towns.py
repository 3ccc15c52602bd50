#!/usr/bin/python3
"""Writes Towns.txt: the towns the approximate-location sentence measures a
mark against, from the GeoNames places of 1,000 or more people.

  make_towns.py [--check] CITIES1000_TXT COUNTRY_DAT OUTPUT

With --check nothing is written: the exit status says whether OUTPUT equals
a fresh generation.

Rows: every place of country code US (the 50 states and DC). The name is
GeoNames' ASCII name in upper case with every character other than a
letter, digit or blank made a blank (ST. MARY'S -> ST MARYS is not wanted:
periods and apostrophes are dropped, hyphens and the rest become blanks),
blanks collapsed, cut to 28 characters. The position is rounded to whole
seconds. Feature code PPLA2 (seat of a second-order division) marks a
county seat ("S" in column 44). The county is the Country.dat name of the
place's state (admin1) and county FIPS code (admin2); a place whose county
Country.dat does not list gets none.

Layout (1-based columns): name 1-28, blank, latitude DDMMSS 30-35,
longitude DDDMMSS west 36-42, blank, seat flag 44, blank, state 46-47,
blank, county from 49 (no trailing blanks). Lines are sorted by character
code; a line whose position (columns 30-42) repeats that of a line kept
before it is dropped. At most 32,000 lines; CR LF line ends.
"""
import re
import sys

MAX_LINES = 32000


def read_counties(path):
    """(state, 3-digit county code) -> county name, from the US block."""
    counties, in_us, state = {}, False, None
    with open(path, encoding="ascii") as f:
        for raw in f:
            line = raw.rstrip("\r\n").strip()
            kind = line[:2]
            if kind == "RA":
                in_us = line[4:6] == "US"
                state = None
            elif in_us and kind == "RB":
                state = line[4:6]
            elif in_us and state and kind == "RC":
                counties[(state, line[4:7])] = line[8:].strip()
    return counties


def town_name(ascii_name):
    name = ascii_name.upper().replace(".", "").replace("'", "")
    name = re.sub(r"[^A-Z0-9 ]", " ", name)
    return re.sub(r" +", " ", name).strip()[:28]


def dms(value, degree_digits):
    seconds = round(abs(value) * 3600)
    d, rest = divmod(seconds, 3600)
    m, s = divmod(rest, 60)
    return f"{d:0{degree_digits}d}{m:02d}{s:02d}"


def town_lines(cities_path, counties):
    lines = []
    with open(cities_path, encoding="utf-8") as f:
        for raw in f:
            cols = raw.rstrip("\n").split("\t")
            if cols[8] != "US":
                continue
            lat, lon = float(cols[4]), float(cols[5])
            if lat <= 0 or lon >= 0:
                continue  # the layout holds north latitudes and west longitudes
            name = town_name(cols[2])
            if not name:
                continue
            state, county_code = cols[10], cols[11]
            county = counties.get((state, county_code), "")
            seat = "S" if cols[7] == "PPLA2" else " "
            line = f"{name:<28} {dms(lat, 2)}{dms(lon, 3)} {seat} {state} {county}"
            lines.append(line.rstrip())
    lines.sort()
    kept, seen = [], set()
    for line in lines:
        position = line[29:42]
        if position in seen:
            continue
        seen.add(position)
        kept.append(line)
    if len(kept) > MAX_LINES:
        raise SystemExit(f"{len(kept)} towns: more than {MAX_LINES}")
    return kept


def main(argv):
    check = argv[:1] == ["--check"]
    if check:
        argv = argv[1:]
    if len(argv) != 3:
        raise SystemExit(__doc__)
    cities_path, country_path, output = argv
    content = "".join(line + "\r\n" for line in town_lines(cities_path, read_counties(country_path)))
    data = content.encode("ascii")
    if check:
        with open(output, "rb") as f:
            same = f.read() == data
        print("Towns.txt is up to date" if same else "Towns.txt differs from a fresh generation")
        return 0 if same else 1
    with open(output, "wb") as f:
        f.write(data)
    print(f"{output}: {content.count(chr(10))} towns")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
