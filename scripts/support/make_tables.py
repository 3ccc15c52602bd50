#!/usr/bin/env python3
"""Writes the code tables of the support folder that have no outside source.

Every file is plain ASCII with CR LF line ends, in the columns the programs
read, written from the codes and meanings the programs' own rules use, as
small starting tables the agency's own lists can replace. (Ellipsoid.dat
has its own generator, scripts/ellipsoid/make_ellipsoid.py.)

Usage: python3 scripts/support/make_tables.py [support-folder]
"""
import os
import sys

SUPPORT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "support")


def write(name, lines):
    path = os.path.join(SUPPORT, name)
    with open(path, "wb") as f:
        for line in lines:
            line.encode("ascii")
            f.write(line.encode("ascii") + b"\r\n")


def cols(*fields):
    """Builds a fixed-column line from (column, text) pairs, 1-based."""
    out = ""
    for col, text in fields:
        if len(out) < col - 1:
            out += " " * (col - 1 - len(out))
        assert len(out) == col - 1, (out, col, text)
        out += text
    return out


# --- Description form and position form code tables -----------------------

write("Application.dat", [
    "F-FLOOD CONTROL OR FLOODPLAIN MANAGEMENT",
    "O-OTHER SPECIAL APPLICATION",
    "T-TIDAL BENCH MARK",
])
write("Condition.dat", [
    "S-SET (NEW MARK)",
    "G-GOOD",
    "P-POOR, DISTURBED OR MUTILATED",
    "N-NOT FOUND",
    "X-DESTROYED",
    "O-OTHER, SEE DESCRIPTION",
    "Y-RECOVERED, SEE DESCRIPTION",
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
# Agency group letters: one of "A" to "M" (the group boxes and the D-file
# check accept no other); the groups that Contrib.dat uses.
write("Groups.dat", [
    "F-FEDERAL AGENCY",
    "M-MISCELLANEOUS (HAND-HELD POSITIONS)",
])
write("Horizontal_Datum.dat", [
    "83 NORTH AMERICAN DATUM OF 1983",
    "27 NORTH AMERICAN DATUM OF 1927",
])
write("Magnetism.dat", [
    "A-ALUMINUM ROD OR PIPE",
    "B-BAR MAGNET EMBEDDED IN THE MARK",
    "H-HOLLOW STEEL PIPE",
    "I-IRON OR STEEL MARKER",
    "M-MAGNET OTHER THAN A BAR MAGNET",
    "N-NO MAGNETIC MATERIAL",
    "O-OTHER, SEE DESCRIPTION",
    "P-PIPE OR ROD OF UNKNOWN METAL",
    "R-STEEL REINFORCING ROD IN THE SETTING",
    "S-STEEL ROD",
    "T-MAGNETIC TAPE OR TARGET",
])
write("Monumentation_Category.dat", [
    "D-DISK",
    "L-LANDMARK",
    "O-OTHER MONUMENT",
    "R-ROD OR PIPE",
])

DISKS = [
    ("DA", "AZIMUTH MARK DISK"), ("DB", "BENCH MARK DISK"), ("DD", "SURVEY DISK"),
    ("DE", "TRAVERSE STATION DISK"), ("DG", "GRAVITY STATION DISK"),
    ("DH", "HORIZONTAL CONTROL DISK"), ("DJ", "TIDAL STATION DISK"),
    ("DK", "TRIANGULATION STATION DISK"), ("DM", "MAGNETIC STATION DISK"),
    ("DO", "OTHER AGENCY DISK"), ("DP", "PROPERTY BOUNDARY DISK"),
    ("DQ", "GEODETIC CONTROL DISK"), ("DR", "REFERENCE MARK DISK"),
    ("DS", "STATION DISK"), ("DT", "TOPOGRAPHIC STATION DISK"),
    ("DU", "UNSTAMPED DISK"), ("DV", "VERTICAL CONTROL DISK"),
    ("DW", "WITNESS POST DISK"), ("DZ", "OTHER DISK, SEE DESCRIPTION"),
]
RODS = [("F", "FLANGE-ENCASED ROD"), ("I", "METAL ROD")]
OTHERS = [
    ("A", "ARROW"), ("B", "BOLT"), ("C", "CHISELED CROSS"), ("E", "EYEBOLT"),
    ("G", "GAS PIPE"), ("H", "DRILL HOLE"), ("J", "SPIKE"), ("K", "CHISELED SQUARE"),
    ("L", "LEAD PLUG"), ("M", "MASONRY NAIL"), ("N", "NAIL"), ("O", "OTHER, SEE DESCRIPTION"),
    ("P", "PIPE"), ("Q", "PIPE CAP"), ("R", "RIVET"), ("S", "STONE POST"),
    ("T", "TRIANGULAR CUT"), ("U", "UNMARKED POINT"), ("V", "CONCRETE POST"),
    ("W", "WOODEN STAKE"), ("X", "CHISELED X"), ("Y", "TUBE"), ("Z", "SEE DESCRIPTION"),
]
LANDMARKS = (["%02d" % n for n in range(0, 6)] + ["%02d" % n for n in range(11, 19)]
             + ["%02d" % n for n in range(21, 29)] + ["%02d" % n for n in range(41, 46)]
             + ["%02d" % n for n in range(51, 59)] + ["%02d" % n for n in range(61, 76)]
             + ["%02d" % n for n in range(81, 96)])
write("Monument.dat",
      ["%s;%s" % d for d in DISKS] + ["%s;%s" % r for r in RODS] + ["%s;%s" % o for o in OTHERS]
      + ["%s;LANDMARK, TYPE %s" % (n, n) for n in LANDMARKS])

# Underground mark types: the type code, its name and "U" at the line's end.
# Only the underground codes the D-file check accepts (A, B, C, DD, DE, DH,
# DO, DR, DS, DZ, E, G to Z).
UNDERGROUND = [("DD", "SURVEY DISK"), ("DH", "HORIZONTAL CONTROL DISK"),
               ("DR", "REFERENCE MARK DISK"), ("DS", "STATION DISK"), ("DZ", "OTHER DISK"),
               ("I", "METAL ROD"), ("O", "OTHER, SEE DESCRIPTION")]
write("Monucat.dat",
      ["%s;%s;S" % d for d in DISKS[:3]] + ["%s;%s;U" % u for u in UNDERGROUND])
# Underground setting codes: the eight the D-file check accepts; each is also
# a line of Setting.dat. The box keeps the first two characters.
UNDERGROUND_SETTINGS = [
    ("00", "SETTING PHRASE OPTIONAL"),
    ("02", "SETTING PHRASE OPTIONAL"),
    ("04", "SETTING PHRASE OPTIONAL"),
    ("15", "DRIVEN ROD OR PIPE"),
    ("16", "DRIVEN ROD OR PIPE"),
    ("65", "SETTING PHRASE OPTIONAL"),
    ("66", "NO SETTING PHRASE"),
    ("80", "NO SETTING PHRASE"),
]
write("Underground_Setting.dat", ["%s-%s" % u for u in UNDERGROUND_SETTINGS])
# Underground type, blank, setting code (columns 1-2 and 4-5).
write("Umonuset.dat",
      [cols((1, t.ljust(2)), (4, s)) for t, _ in UNDERGROUND for s, _ in UNDERGROUND_SETTINGS])
# Surface type, blank, setting code (columns 1-2 and 4-5).
DISK_SETTINGS = ["00", "07", "09", "10", "14"] + ["%02d" % n for n in range(30, 51)] + ["65", "66", "80"]
ROD_SETTINGS = ["%02d" % n for n in range(15, 25)] + ["%02d" % n for n in range(55, 61)]
OTHER_SETTINGS = ["00", "02", "04", "07", "09", "10", "14"] + ["%02d" % n for n in range(30, 51)] + ["65", "66", "80"]
write("SMonuset.dat",
      [cols((1, t.ljust(2)), (4, s)) for t, _ in DISKS for s in DISK_SETTINGS]
      + [cols((1, t.ljust(2)), (4, s)) for t, _ in RODS for s in ROD_SETTINGS]
      + [cols((1, t.ljust(2)), (4, s)) for t, _ in OTHERS for s in OTHER_SETTINGS])

write("Position_Order.dat", [
    "A-ORDER A", "B-ORDER B", "0-ORDER 0 (CONTINUOUSLY OPERATING STATION)",
    "1-FIRST ORDER", "2-SECOND ORDER", "3-THIRD ORDER", "4-FOURTH ORDER (HAND-HELD)",
])
write("Position_Source.dat", ["A-ADJUSTED", "O-OBSERVED", "S-SCALED FROM A MAP"])
# Horizontal technique: codes the D-file check accepts (1-5, A-J, L, N, P,
# V, W, X) with the meanings the datasheet notes give them.
write("Position_Technique.dat", [
    "G-GPS OBSERVATIONS",
    "A-CLASSICAL GEODETIC METHODS",
    "W-AUTONOMOUS HAND-HELD GPS",
    "X-DIFFERENTIALLY CORRECTED HAND-HELD GPS",
    "5-SCALED FROM A TOPOGRAPHIC MAP",
])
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
write("Vertical_Stability.dat", [
    "A-MOST RELIABLE, EXPECTED TO HOLD ITS POSITION WELL",
    "B-PROBABLY HOLDS ITS POSITION WELL",
    "C-MAY HOLD ITS POSITION WELL, SUBJECT TO GROUND MOVEMENT",
    "D-MARK OF QUESTIONABLE OR UNKNOWN STABILITY",
])
write("RefObj.dat", [
    "THE CENTERLINE OF THE HIGHWAY",
    "THE CENTERLINE OF THE ROAD",
    "THE EDGE OF THE PAVEMENT",
    "A FENCE CORNER",
    "A POWER POLE",
    "A TELEPHONE POLE",
    "A WITNESS POST",
    "THE NORTHEAST CORNER OF THE BUILDING",
])
write("UserDictionary.txt", ["azimuth", "benchmark", "centerline", "triangulation"])
write("Settings2.txt", [])
write("Usgs_maps.txt", [])
# The spelling engine's scratch document: its content is never read.
write("Spell.doc", [])

# Towns.txt: name 1-28, latitude DDMMSS 30-35, longitude DDDMMSS 36-42,
# county-seat flag 44, state 46-47, county from 49.
TOWNS = [
    ("ANNAPOLIS", "385843", "0762932", "S", "MD", "ANNE ARUNDEL"),
    ("BOISE", "433654", "1161209", "S", "ID", "ADA"),
    ("DENVER", "394421", "1045907", "S", "CO", "DENVER"),
    ("DOVER", "390929", "0753128", "S", "DE", "KENT"),
    ("FREDERICK", "392452", "0772438", "S", "MD", "FREDERICK"),
    ("LAUREL", "390544", "0765055", " ", "MD", "PRINCE GEORGES"),
]
write("Towns.txt", [cols((1, n.ljust(28)), (29, " "), (30, la), (36, lo), (43, " "), (44, s),
                         (45, " "), (46, st), (48, " "), (49, c))
                    for n, la, lo, s, st, c in TOWNS])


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
    "NEWMARKTYPE=DB",
    "NEWMARKMAGCODE=N",
    "NEWMARKSETCODE=30",
    "NEWMARKSTABILITY=C",
    "maxcoll=0.05,0.05,0.05,0.05,0.10",
    "minnumread=3,3,2,2,1",
    "maxreaderr=0.0003,0.0003,0.0005,0.0005,0.0010",
    "setupimbalance=5,5,10,10,10",
    "runimbalance=10,10,10,10,10",
    "maxsight=50,60,60,70,90",
    "sectionmisclosure=3.0,4.0,6.0,8.0,12.0",
])

# --- Leveling program tables -------------------------------------------------

# Rods.dat: the rod standardization record (*22*) extended to column 107.
RODS_DAT = [
    ("000010", "081", "EXAMPLE1", "NIST  ", "190315", "C", "25.0", "0.0100", " ", "+0.000",
     "+0.000", "QZV   ", "CM", "1", "EXAMPLE MAKER   ", "INVAR BARCODE", "190301"),
    ("000020", "081", "EXAMPLE2", "NIST  ", "190315", "C", "25.0", "0.0100", " ", "-0.012",
     "+0.000", "QZV   ", "HC", "2", "EXAMPLE MAKER   ", "INVAR 3M    ", "190301"),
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
