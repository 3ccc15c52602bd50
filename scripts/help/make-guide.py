#!/usr/bin/env python3
"""Builds the user guides in support/help/ from scripts/help/<Program>.txt.

A source file is a run of pages. A page starts with a line
    @page <window name> | <title>
and its body is plain HTML up to the next @page line. The window name is the
window's objectName: the page of "frmMain" becomes <Program>.html, the guide's
front page (the program's help file); every other page becomes
<Program>-<name>.html, which the program opens when F1 or Help is used in
that window. The front page gets the list of every other page after its own
body; every page links back to the front page.

Run from the repository's top folder:  python3 scripts/help/make-guide.py
"""
import html
import pathlib
import re
import sys

TOP = pathlib.Path(__file__).resolve().parents[2]
OUT = TOP / "support" / "help"
PROGRAMS = ["Parvane", "Lumbrate"]

CSS = """body { font-family: sans-serif; max-width: 50em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }
h1 { font-size: 1.5em; border-bottom: 1px solid #888; }
h2 { font-size: 1.2em; margin-top: 1.5em; }
dt { font-weight: bold; margin-top: 0.6em; }
dd { margin-left: 1.5em; }
code, kbd { font-family: monospace; background: #f0f0f0; padding: 0 0.2em; }
.nav { font-size: 0.9em; color: #555; }
.msg { font-family: monospace; }
table { border-collapse: collapse; }
td, th { border: 1px solid #bbb; padding: 0.2em 0.5em; vertical-align: top; text-align: left; }
"""


def parse(path):
    pages = []
    for line in path.read_text(encoding="utf-8").splitlines():
        m = re.match(r"@page\s+(\w+)\s*\|\s*(.+)$", line)
        if m:
            pages.append([m.group(1), m.group(2).strip(), []])
        elif pages:
            pages[-1][2].append(line)
        elif line.strip():
            sys.exit(f"{path}: text before the first @page: {line}")
    names = [p[0] for p in pages]
    if "frmMain" not in names:
        sys.exit(f"{path}: no frmMain page")
    if len(set(names)) != len(names):
        sys.exit(f"{path}: a window has two pages")
    return pages


def page_file(program, name):
    return f"{program}.html" if name == "frmMain" else f"{program}-{name}.html"


def write(program, pages):
    front = page_file(program, "frmMain")
    for name, title, body in pages:
        parts = [
            "<!DOCTYPE html>",
            '<html lang="en">',
            "<head>",
            '<meta charset="utf-8">',
            f"<title>{html.escape(title)} - {program} user guide</title>",
            '<link rel="stylesheet" href="help.css">',
            "</head>",
            f'<body id="{name}">',
        ]
        if name != "frmMain":
            parts.append(f'<p class="nav"><a href="{front}">{program} user guide</a> &gt; {html.escape(title)}</p>')
        parts.append(f"<h1>{html.escape(title)}</h1>")
        parts.extend(body)
        if name == "frmMain":
            parts.append('<h2 id="windows">The other windows</h2>')
            parts.append("<ul>")
            for other, other_title, _ in sorted(pages[1:], key=lambda p: p[1].lower()):
                parts.append(f'<li><a href="{page_file(program, other)}">{html.escape(other_title)}</a></li>')
            parts.append("</ul>")
        else:
            parts.append(f'<p class="nav"><a href="{front}">Back to the contents</a></p>')
        parts += ["</body>", "</html>", ""]
        (OUT / page_file(program, name)).write_text("\n".join(parts), encoding="utf-8")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.glob("*.html"):
        old.unlink()
    (OUT / "help.css").write_text(CSS, encoding="utf-8")
    for program in PROGRAMS:
        pages = parse(TOP / "scripts" / "help" / f"{program}.txt")
        if pages[0][0] != "frmMain":
            sys.exit(f"{program}: the frmMain page comes first")
        write(program, pages)


if __name__ == "__main__":
    main()
