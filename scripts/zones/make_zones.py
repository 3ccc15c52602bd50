#!/usr/bin/python3
"""Builds support/zones.txt: one 226-column zone line for every NAD 83
state plane coordinate zone, from the EPSG dataset inside PROJ's proj.db.

    /usr/bin/python3 scripts/zones/make_zones.py [--db PATH] [--out PATH] [--check]

Zones are the NAD 83 projected systems in metres (geodetic CRS EPSG:4269,
coordinate system EPSG:4499) that carry an ESRI alias ending in _FIPS_dddd;
that four-digit code becomes the zone code (columns 7-10).  Lines are in
zone-code order and end in CR LF.

Layouts (columns 1-based):
  all  1-5 name, 7-10 code, 221-223 unit ("sFT", "iFT" or blanks for metres),
       225-226 type ("LC", "TM" or "OM")
  LC   12-17 central meridian west DDD:MM, 19-30 false easting,
       32-43 false northing at the latitude of origin, 45-49 and 51-55 the
       standard parallels DD:MM, 57-61 latitude of origin DD:MM
  TM   12-17 central meridian DDD:MM (for the reader), 19-30 scale reduction
       denominator D with k0 = (D - 1)/D, 32-44 false northing, 46-58 M0
       (k0 times the meridian arc of the latitude of origin, computed with the
       programs' own arc series), 60-71 false easting, 93-97 latitude of origin
       DD:MM, 101-103 central meridian degrees west, 105-106 its minutes
  OM   19-219 the oblique Mercator constants derived from the EPSG
       "Hotine Oblique Mercator (variant A)" formulas.
LC and TM lines carry the zone's EPSG code and name in the free columns
150-219 ("EPSG:26929 Alabama East").

--check compares the generated text with the existing output file and exits
with status 1 when they differ (nothing is written).
"""
import argparse
import math
import re
import sqlite3
import sys
from fractions import Fraction
from pathlib import Path

PI = 3.14159265358979  # the programs' own value of pi

# GRS 80, the ellipsoid of every NAD 83 zone.
A_GRS80 = 6378137.0
INVF_GRS80 = 298.257222101

STATES = {
    "Alabama": "AL", "Alaska": "AK", "Arizona": "AZ", "Arkansas": "AR",
    "California": "CA", "Colorado": "CO", "Connecticut": "CT", "Delaware": "DE",
    "Florida": "FL", "Georgia": "GA", "Hawaii": "HI", "Idaho": "ID",
    "Illinois": "IL", "Indiana": "IN", "Iowa": "IA", "Kansas": "KS",
    "Kentucky": "KY", "Louisiana": "LA", "Maine": "ME", "Maryland": "MD",
    "Massachusetts": "MA", "Michigan": "MI", "Minnesota": "MN",
    "Mississippi": "MS", "Missouri": "MO", "Montana": "MT", "Nebraska": "NE",
    "Nevada": "NV", "New Hampshire": "NH", "New Jersey": "NJ",
    "New Mexico": "NM", "New York": "NY", "North Carolina": "NC",
    "North Dakota": "ND", "Ohio": "OH", "Oklahoma": "OK", "Oregon": "OR",
    "Pennsylvania": "PA", "Puerto Rico & Virgin Is.": "PR",
    "Rhode Island": "RI", "South Carolina": "SC", "South Dakota": "SD",
    "Tennessee": "TN", "Texas": "TX", "Utah": "UT", "Vermont": "VT",
    "Virginia": "VA", "Washington": "WA", "West Virginia": "WV",
    "Wisconsin": "WI", "Wyoming": "WY",
}


def split_state(zone_name):
    """'New York Long Island' -> ('New York', 'Long Island')."""
    for state in sorted(STATES, key=len, reverse=True):
        if zone_name == state:
            return state, ""
        if zone_name.startswith(state + " "):
            return state, zone_name[len(state) + 1:]
    raise SystemExit(f"no state code for zone {zone_name!r}")


def short_name(zone_name):
    """One rule for every zone: the state's postal code, then, when the
    state has several zones, a blank and the initials of the zone's words
    (digits kept whole): 'AL E', 'TX NC', 'NY LI', 'AK 10', 'KY SZ'."""
    state, rest = split_state(zone_name)
    code = STATES[state]
    if not rest:
        return code
    words = rest.split()
    # "zone 1" -> "1", but "Single Zone" -> "SZ"
    words = [w for i, w in enumerate(words)
             if not (w.lower() == "zone" and i + 1 < len(words) and words[i + 1].isdigit())]
    letters = "".join(w if w.isdigit() else w[0].upper() for w in words)
    return f"{code} {letters}"


def sexagesimal(value):
    """EPSG unit 9110 (sexagesimal DMS packed as D.MMSSsss) to degrees."""
    sign = -1.0 if value < 0 else 1.0
    text = f"{abs(value):.10f}"
    deg, frac = text.split(".")
    minutes = int(frac[0:2])
    seconds = float(frac[2:4] + "." + frac[4:])
    return sign * (int(deg) + minutes / 60.0 + seconds / 3600.0)


def dd_mm(degrees, width_degrees):
    """Whole-minute angle as DD:MM / DDD:MM (the zones' angles are all whole
    minutes; anything else is refused)."""
    total = abs(degrees) * 60.0
    whole = round(total)
    if abs(total - whole) > 1e-6:
        raise SystemExit(f"angle {degrees} is not a whole number of minutes")
    return f"{whole // 60:0{width_degrees}d}:{whole % 60:02d}"


def meridian_arc(phi, k0):
    """The programs' transverse Mercator meridian arc (GRS 80 series)."""
    c2 = math.cos(phi) ** 2
    return k0 * 6367449.14577 * (phi + math.sin(phi) * math.cos(phi) * (
        -0.005048250776 + 0.000021259204 * c2 - 1.11423e-7 * c2 * c2
        + 6.26e-10 * c2 * c2 * c2))


def fixed(value, width, decimals):
    text = f"{value:{width}.{decimals}f}"
    if len(text) > width:
        raise SystemExit(f"{value} does not fit {width} columns")
    return text


def fit(value, width):
    """As many decimals as the width allows (at least one digit after the
    point); values too small for that are written with an exponent."""
    if value != 0 and abs(value) < 1e-4:
        for decimals in range(width, 0, -1):
            text = f"{value:.{decimals}E}"
            if len(text) <= width:
                return text.rjust(width)
        raise SystemExit(f"{value} does not fit {width} columns")
    intpart = len(str(int(abs(value)))) + (1 if value < 0 else 0)
    decimals = width - intpart - 1
    text = f"{value:{width}.{decimals}f}"
    while len(text) > width:
        decimals -= 1
        text = f"{value:{width}.{decimals}f}"
    return text


class Line:
    def __init__(self):
        self.cols = [" "] * 226

    def put(self, first, text):
        for i, ch in enumerate(text):
            self.cols[first - 1 + i] = ch

    def text(self):
        return "".join(self.cols)


def conformal_to_geodetic_series(e2):
    """Coefficients g1..g4 of
       phi = chi + sin(chi) cos(chi) (g1 + g2 cos^2 chi + g3 cos^4 chi + g4 cos^6 chi)
    from the classic series in sin(2k chi) (four terms in e^2)."""
    e4, e6, e8 = e2 * e2, e2 ** 3, e2 ** 4
    b = [e2 / 2 + 5 * e4 / 24 + e6 / 12 + 13 * e8 / 360,
         7 * e4 / 48 + 29 * e6 / 240 + 811 * e8 / 11520,
         7 * e6 / 120 + 81 * e8 / 1120,
         4279 * e8 / 161280]
    # sin(2k chi) = 2 s c U_{k-1}(x), x = cos 2chi = 2 c^2 - 1.
    # U0 = 1, U1 = 2x, U2 = 4x^2 - 1, U3 = 8x^3 - 4x, as polynomials in x.
    U = [[1], [0, 2], [-1, 0, 4], [0, -4, 0, 8]]
    # Sum of b_k * 2 * U_{k-1}(x) as a polynomial in x, then x = 2C - 1 (C = cos^2).
    px = [0.0] * 4
    for k in range(4):
        for i, coef in enumerate(U[k]):
            px[i] += 2 * b[k] * coef
    pc = [0.0] * 4
    binom = [[1], [1, 1], [1, 2, 1], [1, 3, 3, 1]]
    for i, coef in enumerate(px):  # coef * (2C - 1)^i
        for j in range(i + 1):
            pc[j] += coef * binom[i][j] * (2 ** j) * ((-1) ** (i - j))
    return pc


def exact_azimuth(degrees):
    """EPSG prints azimuths to 0.0001 second. An azimuth whose tangent is,
    to that precision, a ratio of small integers (Alaska zone 1 is defined by
    arctan(-3/4)) is taken as that exact arctangent."""
    t = math.tan(math.radians(degrees))
    ratio = Fraction(t).limit_denominator(12)
    if abs(float(ratio) - t) < 1e-9:
        exact = math.degrees(math.atan(float(ratio)))
        while exact < degrees - 90:
            exact += 180
        return exact
    return degrees


def oblique_line(row):
    """EPSG 9812 (Hotine variant A) parameters to the programs' constants."""
    a = A_GRS80
    f = 1 / INVF_GRS80
    e2 = f * (2 - f)
    e = math.sqrt(e2)
    phic = math.radians(row["lat_c"])
    lamc = math.radians(row["lon_c"])
    alphac = math.radians(row["azimuth"])
    rect = row["rect"] - 360.0 if row["rect"] > 180.0 else row["rect"]
    gammac = math.radians(rect)
    kc = row["k"]
    B = math.sqrt(1 + e2 * math.cos(phic) ** 4 / (1 - e2))
    A = a * B * kc * math.sqrt(1 - e2) / (1 - e2 * math.sin(phic) ** 2)
    t0 = math.tan(math.pi / 4 - phic / 2) / ((1 - e * math.sin(phic)) / (1 + e * math.sin(phic))) ** (e / 2)
    D = B * math.sqrt(1 - e2) / (math.cos(phic) * math.sqrt(1 - e2 * math.sin(phic) ** 2))
    F = D + math.sqrt(max(D * D - 1, 0.0)) * (1 if phic >= 0 else -1)
    H = F * t0 ** B
    G = (F - 1 / F) / 2
    gamma0 = math.asin(math.sin(alphac) / D)
    lam0 = lamc - math.asin(G * math.tan(gamma0)) / B
    lam0_west = -math.degrees(lam0)
    g = conformal_to_geodetic_series(e2)
    values = [
        (19, 14, B), (34, 14, math.log(H)), (49, 13, A / B),
        (63, 15, math.sin(gamma0)), (79, 14, math.cos(gamma0)), (94, 14, A / a),
    ]
    line = Line()
    for first, width, value in values:
        line.put(first, fit(value, width))
    line.put(109, fixed(lam0_west, 13, 8))
    line.put(123, fixed(row["fn"], 13, 4))
    line.put(137, fixed(row["fe"], 12, 4))
    line.put(150, fit(gammac, 18))
    for first, width, value in zip((169, 185, 200, 212), (15, 14, 11, 8), g):
        line.put(first, fit(value, width))
    return line, lam0_west


def load(db):
    con = sqlite3.connect(db)
    q = """
    select p.code, p.name, a.alt_name, cv.method_code,
           cv.param1_code, cv.param1_value, cv.param2_code, cv.param2_value,
           cv.param3_code, cv.param3_value, cv.param4_code, cv.param4_value,
           cv.param5_code, cv.param5_value, cv.param6_code, cv.param6_value,
           cv.param7_code, cv.param7_value,
           cv.param1_uom_code, cv.param2_uom_code, cv.param3_uom_code,
           cv.param4_uom_code, cv.param5_uom_code, cv.param6_uom_code,
           cv.param7_uom_code
      from projected_crs p
      join conversion_table cv on cv.auth_name = p.conversion_auth_name
                              and cv.code = p.conversion_code
      join alias_name a on a.table_name = 'projected_crs'
                       and a.auth_name = p.auth_name and a.code = p.code
     where p.auth_name = 'EPSG' and p.deprecated = 0
       and p.geodetic_crs_auth_name = 'EPSG' and p.geodetic_crs_code = '4269'
       and p.coordinate_system_auth_name = 'EPSG'
       and p.coordinate_system_code = '4499'
       and a.alt_name like '%FIPS%'"""
    zones = []
    for r in con.execute(q):
        m = re.search(r"_FIPS_(\d{4})$", r[2])
        if not m:
            continue
        params = {}
        for i in range(7):
            code, value, uom = r[4 + 2 * i], r[5 + 2 * i], r[18 + i]
            if code is None:
                continue
            if str(uom) == "9110":
                value = sexagesimal(value)
            params[int(code)] = value
        zones.append({"crs": r[0], "name": r[1].split(" / ", 1)[1],
                      "fips": m.group(1), "method": int(r[3]), "p": params})
    # Units of the zone's legal grid coordinates: any projected NAD 83
    # system (of any realisation) of the same zone in US survey feet or
    # international feet.
    names = [n for (n,) in con.execute(
        "select name from projected_crs where auth_name = 'EPSG' and deprecated = 0"
        " and name like 'NAD83%'")]
    for z in zones:
        pat = re.compile(r"^NAD83(\([^)]*\))? / " + re.escape(z["name"]) + r" \((ftUS|ft)\)$")
        kinds = {m.group(2) for m in map(pat.match, names) if m}
        z["unit"] = "sFT" if "ftUS" in kinds else ("iFT" if "ft" in kinds else "   ")
    return sorted(zones, key=lambda z: z["fips"])


def zone_line(z):
    p = z["p"]
    line = Line()
    if z["method"] == 9802:  # Lambert conic conformal (2SP)
        line.put(12, dd_mm(-p[8822], 3))
        line.put(19, fixed(p[8826], 12, 4))
        line.put(32, fixed(p[8827], 12, 4))
        line.put(45, dd_mm(p[8823], 2))
        line.put(51, dd_mm(p[8824], 2))
        line.put(57, dd_mm(p[8821], 2))
        line.put(150, f"EPSG:{z['crs']} {z['name']}"[:70])
        kind = "LC"
    elif z["method"] == 9807:  # transverse Mercator
        k0 = p[8805]
        D = 1e11 if k0 == 1.0 else round(1 / (1 - k0))
        if k0 != 1.0 and abs((D - 1) / D - k0) > 1.5e-9:
            raise SystemExit(f"{z['name']}: k0 {k0} is not (D-1)/D")
        cm = dd_mm(-p[8802], 3)
        lat0 = dd_mm(p[8801], 2)
        k0_used = (D - 1) / D
        phi0 = (int(lat0[:2]) + int(lat0[3:]) / 60.0) * PI / 180.0
        line.put(12, cm)
        line.put(19, fixed(D, 12, 0 if D >= 1e8 else 4))
        line.put(32, fixed(p[8807], 13, 4))
        line.put(46, fixed(meridian_arc(phi0, k0_used), 13, 4))
        line.put(60, fixed(p[8806], 12, 4))
        line.put(93, lat0)
        line.put(101, cm[:3])
        line.put(105, cm[4:])
        line.put(150, f"EPSG:{z['crs']} {z['name']}"[:70])
        kind = "TM"
    elif z["method"] == 9812:  # Hotine oblique Mercator, variant A
        row = {"lat_c": p[8811], "lon_c": p[8812], "azimuth": exact_azimuth(p[8813]),
               "rect": exact_azimuth(p[8814]), "k": p[8815], "fe": p[8806], "fn": p[8807]}
        line, lam0 = oblique_line(row)
        # The programs' forward uses the fixed reference longitude
        # 101.51383956 degrees west; the derived one must agree.
        if abs(lam0 - 101.51383956) > 5e-9:
            raise SystemExit(f"{z['name']}: reference longitude {lam0!r}")
        kind = "OM"
    else:
        raise SystemExit(f"{z['name']}: method {z['method']} not handled")
    line.put(1, short_name(z["name"]).ljust(5)[:5])
    line.put(7, z["fips"])
    line.put(221, z["unit"])
    line.put(225, kind)
    text = line.text()
    assert len(text) == 226
    return text


def main():
    here = Path(__file__).resolve().parent
    ap = argparse.ArgumentParser()
    ap.add_argument("--db", default="/usr/share/proj/proj.db")
    ap.add_argument("--out", default=str(here.parent.parent / "support" / "zones.txt"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    zones = load(args.db)
    lines = [zone_line(z) for z in zones]
    names = [l[:5] for l in lines]
    if len(set(names)) != len(names) or len({z["fips"] for z in zones}) != len(zones):
        raise SystemExit("zone names or codes are not unique")
    text = "".join(l + "\r\n" for l in lines)
    out = Path(args.out)
    if args.check:
        same = out.exists() and out.read_bytes() == text.encode("ascii")
        print(f"{out}: {'agrees' if same else 'DIFFERS'} ({len(lines)} zones)")
        sys.exit(0 if same else 1)
    out.write_bytes(text.encode("ascii"))
    kinds = {}
    for l in lines:
        kinds[l[224:226]] = kinds.get(l[224:226], 0) + 1
    units = {}
    for l in lines:
        units[l[220:223]] = units.get(l[220:223], 0) + 1
    print(f"{out}: {len(lines)} zones {kinds} units {units}")


if __name__ == "__main__":
    main()
