#!/usr/bin/env python3
"""Writes the code tables of the support folder that have no outside source.

Every file is plain ASCII with CR LF line ends, in the columns the programs
read. The code tables hold every code the programs' rules name, each with the
meaning the rules give it, else with the class the rules put it in (disk,
landmark, driven rod or pipe ...), else the code alone: no meaning of our own.
They are starting tables the agency's own lists can replace. (Ellipsoid.dat,
zones.txt, Country.dat and TimeZones.dat have their own generators.)

Usage: python3 scripts/support/make_tables.py [--check] [support-folder]

--check writes nothing and exits 1 (naming the files) when a shipped file
differs from a fresh generation. Without it every file is first written
beside its target and only then moved into place, so a failure leaves the
old tables whole.
"""
import os
import sys

ARGS = [a for a in sys.argv[1:] if a != "--check"]
CHECK = "--check" in sys.argv[1:]
SUPPORT = ARGS[0] if ARGS else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "support")
TABLES = {}  # file name -> bytes, in the order written


def write(name, lines):
    assert name not in TABLES, name
    TABLES[name] = b"".join(line.encode("ascii") + b"\r\n" for line in lines)


def cols(*fields):
    """Builds a fixed-column line from (column, text) pairs, 1-based."""
    out = ""
    for col, text in fields:
        if len(out) < col - 1:
            out += " " * (col - 1 - len(out))
        assert len(out) == col - 1, (out, col, text)
        out += text
    return out


def coded(code, meaning=""):
    """A "code-meaning" line, or the code alone when the rules give none."""
    return code + "-" + meaning if meaning else code


# --- Description form and position form code tables -----------------------

# Special application codes: F, O and T. The datasheet names F "Fault
# Monitoring Site" and T "Tidal Bench Mark"; O has no meaning there.
write("Application.dat", [coded("F", "FAULT MONITORING SITE"), coded("O"),
                          coded("T", "TIDAL BENCH MARK")])
# Condition codes: S is set for a new mark; the others carry the datasheet's
# history words (X and Y both read DESTROYED).
write("Condition.dat", [
    coded("S", "SET FOR A NEW MARK"),
    coded("G", "GOOD"),
    coded("P", "POOR"),
    coded("N", "NOT RECOVERED"),
    coded("X", "DESTROYED"),
    coded("O", "SEE DESCRIPTION"),
    coded("Y", "DESTROYED"),
])
# Orthometric height source and technique: only codes the position form
# lets through (source A B C F H M N O P R S U X; technique A B D F G H N P T).
write("Elevation_Source.dat", [
    "A-ADJUSTED",
    "H-TIED BY A HORIZONTAL FIELD PARTY (RESET PROCEDURES)",
    "P-POSTED",
    "S-SCALED FROM A TOPOGRAPHIC MAP",
])
write("Elevation_Technique.dat", [
    "G-GPS OBSERVATIONS AND A GEOID MODEL",
    "N-DIFFERENTIAL LEVELING",
    "T-TRIGONOMETRIC LEVELING",
])
# Geoid model codes as the datasheet names them ("GEOID" + code; EG96 is the
# Earth Gravity Model 96); the whole line is the code (4 characters at most).
write("GeoidModel.dat", ["18", "12B", "12A", "09", "03", "99", "96", "EG96"])
# Agency group (organization category) letters: "A" to "M", the only ones the
# group boxes and the D-file check accept; the rules give them no meaning.
GROUPS = "ABCDEFGHIJKLM"
write("Groups.dat", [coded(g) for g in GROUPS])
write("Horizontal_Datum.dat", [
    "83 NORTH AMERICAN DATUM OF 1983",
    "27 NORTH AMERICAN DATUM OF 1927",
])
# Magnetic property codes with the datasheet's texts.
write("Magnetism.dat", [
    coded("A", "STEEL ROD ADJACENT TO MONUMENT"),
    coded("B", "BAR MAGNET IMBEDDED IN MONUMENT"),
    coded("H", "BAR MAGNET SET IN DRILL HOLE"),
    coded("I", "MARKER IS A STEEL ROD"),
    coded("M", "MARKER EQUIPPED WITH BAR MAGNET"),
    coded("N", "NO MAGNETIC MATERIAL"),
    coded("O", "OTHER; SEE DESCRIPTION"),
    coded("P", "MARKER IS A STEEL PIPE"),
    coded("R", "STEEL ROD INBEDDED IN MONUMENT"),
    coded("S", "STEEL SPIKE IMBEDDED IN MONUMENT"),
    coded("T", "STEEL SPIKE ADJACENT TO MONUMENT"),
])
# Surface mark categories: D disks, L landmarks, O other letter codes, R rods.
write("Monumentation_Category.dat", [
    coded("D", "DISK"),
    coded("L", "LANDMARK"),
    coded("O"),
    coded("R", "ROD"),
])

# Monument (mark type) codes. The 19 disk codes and the landmark codes (two
# digits) carry their class; F is the flange-encased rod, I the rod code the
# flange warning is about; the other letters, which the rules only list,
# stand alone.
DISKS = ["DA", "DB", "DD", "DE", "DG", "DH", "DJ", "DK", "DM", "DO", "DP", "DQ", "DR",
         "DS", "DT", "DU", "DV", "DW", "DZ"]
RODS = [("F", "FLANGE-ENCASED ROD"), ("I", "ROD")]
OTHERS = list("ABCEGHJKLMNOPQRSTUVWXYZ")


def span(first, last):
    return ["%02d" % n for n in range(first, last + 1)]


LANDMARKS = (span(0, 5) + span(11, 18) + span(21, 28) + span(41, 45) + span(51, 58)
             + span(61, 75) + span(81, 95))
MONUMENT_NAMES = ([(d, "DISK") for d in DISKS] + RODS + [(o, "") for o in OTHERS]
                  + [(n, "LANDMARK") for n in LANDMARKS])
write("Monument.dat", ["%s;%s" % m for m in MONUMENT_NAMES])
write("Monument_Category.dat",
      ["D;" + d for d in DISKS] + ["R;" + r for r, _ in RODS] + ["O;" + o for o in OTHERS]
      + ["L;" + n for n in LANDMARKS])

# Setting codes: every code the rules name, from the setting-phrase classes,
# the rod/pipe and depth rules, the stability-A rule and the default
# stabilities. Codes 15-24, 45-50 and 55-60 call for a driven rod or pipe
# (15-17 the shallow-rod settings, 45-50 and 55-60 the deep-rod settings);
# the rules put the others in no class, so they read "SETTING CODE nn".
SETTINGS = sorted(set(
    [0, 2, 4, 5, 7, 8, 9, 10, 11, 12, 14] + list(range(15, 26)) + list(range(30, 61))
    + list(range(65, 100))))


def setting_text(n):
    if 15 <= n <= 17:
        return "DRIVEN ROD OR PIPE, SHALLOW-ROD SETTING"
    if 45 <= n <= 50 or 55 <= n <= 60:
        return "DRIVEN ROD OR PIPE, DEEP-ROD SETTING"
    if 18 <= n <= 24:
        return "DRIVEN ROD OR PIPE"
    return "SETTING CODE %02d" % n


def setting_line(n):
    return "%02d %s" % (n, setting_text(n))


write("Setting.dat", [setting_line(n) for n in SETTINGS])

# Underground marks: the monument codes the D-file check accepts under
# ground, with the setting codes it accepts there.
UNDERGROUND = ["A", "B", "C", "DD", "DE", "DH", "DO", "DR", "DS", "DZ", "E"] + [
    c for c in OTHERS + [r for r, _ in RODS] if c >= "G"]
UNDERGROUND = sorted(set(UNDERGROUND))
UNDERGROUND_SETTINGS = [0, 2, 4, 15, 16, 65, 66, 80]
NAMES = dict(MONUMENT_NAMES)
# Monucat.dat: code;name;S for the surface letter codes, code;name;U for the
# underground ones (the underground type box lists only the U lines).
write("Monucat.dat",
      ["%s;%s;S" % (c, NAMES[c]) for c in DISKS + [r for r, _ in RODS] + OTHERS]
      + ["%s;%s;U" % (c, NAMES[c]) for c in UNDERGROUND])
write("Underground_Setting.dat", [setting_line(n) for n in UNDERGROUND_SETTINGS])
# Umonuset.dat: every underground code with every underground setting code
# (type in columns 1-2, setting code in 4-5).
write("Umonuset.dat",
      [cols((1, t.ljust(2)), (4, "%02d" % s)) for t in UNDERGROUND for s in UNDERGROUND_SETTINGS])
# SMonuset.dat: every letter (non-landmark) monument code with every setting
# code, except the driven rod or pipe settings for the codes that may carry
# no depth (E, G, J, K, V, Y): such a setting needs a depth on a new mark,
# which those codes may not have.
NO_DEPTH = set("EGJKVY")
ROD_PIPE = set(range(15, 25)) | set(range(45, 51)) | set(range(55, 61))
write("SMonuset.dat",
      [cols((1, t.ljust(2)), (4, "%02d" % s))
       for t in DISKS + [r for r, _ in RODS] + OTHERS for s in SETTINGS
       if not (t in NO_DEPTH and s in ROD_PIPE)])

# Position order codes: the rules give them no meaning.
write("Position_Order.dat", [coded(c) for c in "AB01234"])
write("Position_Source.dat", [coded("A", "ADJUSTED"), coded("O"), coded("S")])
# Horizontal technique: every code the D-file check accepts, with the
# datasheet notes' wording where it has some.
TECHNIQUE = {
    "G": "GPS OBSERVATIONS",
    "A": "CLASSICAL GEODETIC METHODS", "E": "CLASSICAL GEODETIC METHODS",
    "F": "CLASSICAL GEODETIC METHODS", "I": "CLASSICAL GEODETIC METHODS",
    "J": "CLASSICAL GEODETIC METHODS",
    "V": "VLBI",
    "W": "AUTONOMOUS HAND HELD GPS",
    "X": "DIFFERENTIALLY CORRECTED HAND HELD GPS",
    "5": "SCALED FROM A TOPOGRAPHIC MAP",
}
write("Position_Technique.dat",
      [coded(c, TECHNIQUE.get(c, "")) for c in "GAEFIJVWX51234BCDHLNP"])
write("Satellite_Usage.dat", [
    "Y-SUITABLE FOR SATELLITE OBSERVATIONS",
    "N-NOT SUITABLE FOR SATELLITE OBSERVATIONS",
])
write("Vertical_Datum.dat", [
    "88 NORTH AMERICAN VERTICAL DATUM OF 1988",
    "29 NATIONAL GEODETIC VERTICAL DATUM OF 1929",
    "AS AMERICAN SAMOA VERTICAL DATUM OF 2002",
    "GU GUAM VERTICAL DATUM OF 2004",
    "LT LOCAL TIDAL",
    "PR PUERTO RICO VERTICAL DATUM OF 2002",
])
# Vertical stability codes with the datasheet's texts.
write("Vertical_Stability.dat", [
    coded("A", "MOST RELIABLE AND EXPECTED TO HOLD POSITION/ELEVATION WELL"),
    coded("B", "PROBABLY HOLD POSTION/ELEVATION WELL"),
    coded("C", "MAY HOLD, BUT OF TYPE COMMONLY SUBJECT TO SURFACE MOTION"),
    coded("D", "MARK OF QUESTIONABLE OR UNKNOWN STABILITY"),
])
write("RefObj.dat", [
    "A CULVERT HEADWALL",
    "A FENCE CORNER",
    "A FIRE HYDRANT",
    "A GUARDRAIL POST",
    "A MANHOLE COVER",
    "A MILEPOST",
    "A POWER POLE",
    "A TELEPHONE POLE",
    "A WITNESS POST",
    "THE BACK OF THE CURB",
    "THE CENTER OF THE DRIVEWAY",
    "THE CENTERLINE OF THE HIGHWAY",
    "THE CENTERLINE OF THE RAILROAD",
    "THE CENTERLINE OF THE ROAD",
    "THE EDGE OF THE PAVEMENT",
    "THE FENCE LINE",
    "THE NORTHEAST CORNER OF THE BUILDING",
    "THE TOP OF THE BANK",
])
write("UserDictionary.txt", [
    "centerline",
    "centerlines",
    "cattleguard",
    "datasheet",
    "datasheets",
    "ditchline",
    "fenceline",
    "fencelines",
    "gps",
    "headwall",
    "headwalls",
    "intervisible",
    "milemarker",
    "monumented",
    "monumentation",
    "rangeline",
    "rebar",
    "releveled",
    "reobservation",
    "reobserved",
    "riprap",
    "sectionline",
    "wingwall",
    "wingwalls",
])
write("Settings2.txt", [])
write("Usgs_maps.txt", [])
# The spelling engine's scratch document: its content is never read.
write("Spell.doc", [])

# Towns.txt is generated by scripts/towns/generate.sh.


# Ellipsoid.dat is generated by scripts/ellipsoid/make_ellipsoid.py.

# --- Defaults.txt ------------------------------------------------------------
# Upper-case project defaults, then the leveling tolerance lines (lower case,
# five values: 1st order class I, 1st order class II, 2nd order class I,
# 2nd order class II, 3rd order).
write("Defaults.txt", [
    "HORIZONTAL DATUM=83",
    "VERTICAL DATUM=88",
    "ELLIPSOID A=6378137.0",
    "ELLIPSOID E2=0.00669438002290",
    "SPC ZONE1=",
    "SPC ZONE2=",
    "SPC ZONE3=",
    "SPC ZONE4=",
    "SPC ZONE5=",
    "COUNTRY=US",
    "STATE=",
    "GROUP=F",
    "AGENCY=QZV",
    "COP=",
    "UNITS=METERS",
    "HEMI1=N",
    "HEMI2=W",
    "NEWMARKCAT=D",
    # DD, not DB: the D-file check warns that the agency's logo (AGENCY=) is
    # not used on DB disks.
    "NEWMARKTYPE=DD",
    "NEWMARKMAGCODE=N",
    "NEWMARKSETCODE=30",
    "NEWMARKSTABILITY=C",
    "maxcoll=0.05,0.05,0.05,0.05,0.10",
    "minnumread=3,3,2,2,1",
    # Standard errors of a sight are in millimetres, as the translators
    # write them into the field file (S record, "n.nn").
    "maxreaderr=0.30,0.30,0.50,0.50,1.00",
    "setupimbalance=5,5,10,10,10",
    "runimbalance=10,10,10,10,10",
    "maxsight=50,60,60,70,90",
    "sectionmisclosure=3.0,4.0,6.0,8.0,12.0",
])

# --- Leveling program tables -------------------------------------------------

# Rods.dat: the rod standardization record (*22*) extended to column 107.
# A pair of bar-code rods for the example digital level of inst.dat: rod
# codes lie in 300-399 (the checks refuse any other), 395-398 being the
# digital-level rods; the maker is the level's, as the checks require of a
# digital level's rods.
RODS_DAT = [
    ("000010", "396", "EXAMPLE1", "QZVLAB", "190315", "C", "25.0", "0.0100", " ", "+0.000",
     "+0.000", "QZV   ", "CM", "1", "EXAMPLE MAKER   ", "INVAR BARCODE", "190301"),
    ("000020", "396", "EXAMPLE2", "QZVLAB", "190315", "C", "25.0", "0.0100", " ", "-0.012",
     "+0.000", "QZV   ", "CM", "1", "EXAMPLE MAKER   ", "INVAR BARCODE", "190301"),
]
write("Rods.dat", [cols((1, s), (7, "*22*"), (11, code), (14, serial), (22, lab), (28, date),
                        (34, scale), (35, temp), (39, coef), (45, assumed), (46, excess),
                        (52, " "), (53, index), (59, owner), (65, "     "), (70, units),
                        (72, grad), (73, maker), (89, rtype[:12].ljust(12)), (101, " "), (102, first))
                   for (s, code, serial, lab, date, scale, temp, coef, assumed, excess, index,
                        owner, units, grad, maker, rtype, first) in RODS_DAT])
# inst.dat: the instrument record (*20*).
write("inst.dat", [
    cols((1, "000010"), (7, "*20*"), (11, "244"), (14, "EXAMPLE1"), (22, "EXAMPLE MAKER   "),
         (38, "DIGITAL LVL "), (50, "QZV".ljust(20)), (70, "  "), (72, "190301"), (78, "100")),
])
# TimeZones.dat is generated by scripts/timezones/generate.sh.
write("Observers.txt", [
    cols((1, "  1"), (5, "1.50"), (10, "EXAMPLE OBSERVER ONE")),
    cols((1, "  2"), (5, "1.55"), (10, "EXAMPLE OBSERVER TWO")),
])
# StateResetCodes.dat: state name 1-16, state 17-18, 3-digit reset code
# 22-24, accession number 27-32.
write("StateResetCodes.dat", [
    cols((1, "COLORADO".ljust(16)), (17, "CO"), (22, "008"), (27, "L00001")),
    cols((1, "DELAWARE".ljust(16)), (17, "DE"), (22, "010"), (27, "L00002")),
    cols((1, "MARYLAND".ljust(16)), (17, "MD"), (22, "024"), (27, "L00003")),
    cols((1, "VIRGINIA".ljust(16)), (17, "VA"), (22, "051"), (27, "L00004")),
])


def main():
    if CHECK:
        stale = []
        for name, data in TABLES.items():
            path = os.path.join(SUPPORT, name)
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name + " (missing)")
        if stale:
            print("differs from a fresh generation: " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0
    temps = []
    try:
        for name, data in TABLES.items():
            tmp = os.path.join(SUPPORT, "." + name + ".new")
            with open(tmp, "wb") as f:
                f.write(data)
            temps.append((tmp, os.path.join(SUPPORT, name)))
        for tmp, path in temps:
            os.replace(tmp, path)
    finally:
        for tmp, _ in temps:
            if os.path.exists(tmp):
                os.remove(tmp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
