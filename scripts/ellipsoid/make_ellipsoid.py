#!/usr/bin/env python3
"""Writes support/Ellipsoid.dat from the EPSG ellipsoids in PROJ's proj.db.

Columns (1-based): name 1-40, semi-major axis 41-50 in millimetres,
inverse flattening 51-60 in units of 1e-7, semi-minor axis 61-70 in
millimetres, each figure a ten-digit number without a point; CR LF line ends.

The programs list the first 16 characters of each line and key the project
ellipsoid on the name "CLARK 1866" (Clarke 1866) and on "GRS-80" (GRS 1980),
so those two names are fixed here and come first, followed by WGS 84; the
rest follow by name. Names are upper case ASCII without periods, shortened
where two ellipsoids would otherwise read the same in 16 characters. Spheres
(no flattening) and deprecated entries are left out.

Usage: /usr/bin/python3 scripts/ellipsoid/make_ellipsoid.py [--check] [proj.db] [out]
"""
import os
import sqlite3
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DB = "/usr/share/proj/proj.db"
DEFAULT_OUT = os.path.join(HERE, "..", "..", "support", "Ellipsoid.dat")

# EPSG code -> name in the table.
NAMES = {
    7019: "GRS-80",
    7008: "CLARK 1866",
    7030: "WGS 84",
    7043: "WGS 72",
    7036: "GRS 67",
    7050: "GRS 67 MODIFIED",
    7015: "EVEREST 1937 ADJ",
    7016: "EVEREST 1967 DEF",
    7018: "EVEREST MODIFIED",
    7042: "EVEREST 1830 DEF",
    7044: "EVEREST 1962 DEF",
    7045: "EVEREST 1975 DEF",
    7056: "EVEREST RSO 1969",
    7010: "CLARKE 1880 BENOIT",
    7011: "CLARKE 1880 IGN",
    7012: "CLARKE 1880 RGS",
    7013: "CLARKE 1880 ARC",
    7014: "CLARKE 1880 SGA 1922",
    7034: "CLARKE 1880 US FT",
    7055: "CLARKE 1880 INTL FT",
    7041: "AVERAGE TERRESTRIAL SYSTEM 1977",
    7021: "INDONESIAN NATIONAL SPHEROID",
    7003: "AUSTRALIAN NATIONAL SPHEROID",
}
FIRST = [7019, 7008, 7030]


def fold(name):
    out = name.upper().replace(".", "")
    return out.encode("ascii", "ignore").decode("ascii")


def rows(db):
    con = sqlite3.connect(db)
    q = """SELECT e.code, e.name, e.semi_major_axis, u.conv_factor, e.inv_flattening,
                  e.semi_minor_axis
           FROM ellipsoid e JOIN unit_of_measure u
             ON u.auth_name = e.uom_auth_name AND u.code = e.uom_code
           WHERE e.auth_name = 'EPSG' AND e.deprecated = 0
             AND e.celestial_body_auth_name = 'PROJ' AND e.celestial_body_code = 'EARTH'"""
    out = {}
    for code, name, a, factor, rf, b in con.execute(q):
        code = int(code)
        a *= factor
        if rf:
            b = a * (1 - 1 / rf)
        else:
            b *= factor
            if abs(a - b) < 1e-9:
                continue  # a sphere
            rf = a / (a - b)
        label = NAMES.get(code, fold(name))[:40]
        out[code] = "%-40s%010d%010d%010d" % (label, round(a * 1000), round(rf * 1e7), round(b * 1000))
    return out


def lines(db):
    table = rows(db)
    ordered = [table[c] for c in FIRST]
    ordered += sorted(v for c, v in table.items() if c not in FIRST)
    seen = {}
    for line in ordered:
        key = line[:16]
        assert key not in seen, "two ellipsoids read %r in 16 characters" % key
        seen[key] = line
        assert len(line) == 70, line
    # The figures of a picked name come from the first line that contains
    # it (its first 16 characters, trimmed): that must be its own line.
    for i, line in enumerate(ordered):
        key = line[:16].strip()
        first = next(j for j, other in enumerate(ordered) if key in other)
        assert first == i, "%r finds the line of %r first" % (key, ordered[first][:40].strip())
    return ordered


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    db = args[0] if args else DEFAULT_DB
    out = args[1] if len(args) > 1 else DEFAULT_OUT
    data = "".join(l + "\r\n" for l in lines(db)).encode("ascii")
    if check:
        with open(out, "rb") as f:
            same = f.read() == data
        print("up to date" if same else "differs")
        return 0 if same else 1
    with open(out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
