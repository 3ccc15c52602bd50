#pragma once
// The printer back end: pages of Windows-1252 lines put on paper (or into a
// PDF file) one under the other from column 1 (and a picture on a sheet of its
// own), in "Courier New" (Liberation
// Mono, which has the same metrics, where that is missing). The layout is
// the caller's (textpages.h composes it); this file only draws.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompts.h"

class QImage;
class QPrinter;
#include "platform/textpages.h"

struct PrintFormat {
  int fontPoints = 12;
  PageOrientation orientation = PageOrientation::Portrait;
  // Lines a page is divided into; 0 = the font's own line spacing, and a page
  // longer than the paper runs on to the next sheet.
  int linesPerPage = 0;
  // Columns that must fit across the printable width: when they do not at
  // `fontPoints`, the font is made just small enough (0: never shrink).
  int fitColumns = 0;
  // Printed page count, filled in by PrintPages.
};

// A printer set up as the printer dialog answered: the PDF file or the named
// printer, the paper and the number of copies. Every print path aims its
// printer through this, and ends with FinishPrinter.
//
// A PDF file is never written in place: the PDF writer does not report a
// failed write (a full disk gives a cut-off file and a success), and the old
// file of that name would be gone. The printer writes a scratch file in the
// target's folder; FinishPrinter checks it is a whole PDF and puts it in the
// target's place through the file replacement, or removes it, so a failure
// keeps the old file and says so.
void AimPrinter(QPrinter& printer, const PrinterChoice& where);

// Called once the painter has ended (or never began), with the failure of
// the job so far ("" for none). A failed job, or a PDF file that is not
// whole or cannot be put in place, removes the scratch file; returns the
// failure ("" when the document is out). A PDF job that never began (no
// scratch file) changes nothing and returns `failure` as it came: the job
// that did not begin has said why.
std::string FinishPrinter(const QPrinter& printer, const PrinterChoice& where,
                          std::string failure);

// The bytes are a whole PDF file: its header, "startxref" naming where its
// cross-reference table starts, and "%%EOF" at the end (line ends after it
// allowed).
bool IsWholePdf(std::string_view bytes);

// How many times a job draws its document on `printer`, one whole copy after
// another: the copies asked for where the printer cannot make them itself
// (a PDF file), else once (the printer makes them).
int CopiesToDraw(const QPrinter& printer);

// A one-page-a-copy document drawn CopiesToDraw times by `draw` ("" or the
// failure), a new page before each further copy; the first failure stops it
// and is returned ("" when every copy was drawn).
std::string DrawCopies(QPrinter& printer, const std::function<std::string()>& draw);

// Prints one document; returns an error text (empty on success) and the
// sheets printed in `sheets` when given.
std::string PrintPages(const PrinterChoice& where, const PrintFormat& format,
                       const std::vector<std::vector<std::string>>& pages, int* sheets = nullptr);

// Prints one picture on one sheet from the top left corner, at its size on
// the screen (96 pixels to the inch), shrunk to the printable area when it is
// larger. Returns an error text (empty on success).
std::string PrintImage(const PrinterChoice& where, const QImage& image,
                       PageOrientation orientation);

// The n-th (from 1) of several documents sent after one printer dialog: the
// same printer, or for a PDF the file name with "-n" before its extension
// from the second document on, so no document overwrites another.
PrinterChoice NthDocument(const PrinterChoice& where, int n);

// Prints a text file: asks for the printer (cancel ends silently), lays the
// file out (textpages.h), prints it and says "<n> Page(s) sent to printer.".
// A file that cannot be read or printed gives a box titled "Print File".
void PrintTextFile(const std::filesystem::path& path, const std::string& heading);
