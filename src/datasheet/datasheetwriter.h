#pragma once
// The datasheet writer: the one place where a mark of the project becomes a
// block of datasheet text, for the .dat export, printing, the datasheet
// viewer and the aerial-view page. The mark is read from CurDesc (saved in
// the project file, since the coordinate lines re-read the project); the
// block goes to a sink of datasheetprint.h. Line layouts are the column
// tables of datasheetformat.h.
//
// The writer changes one field of CurDesc: for a mark reported suitable or
// not suitable for satellite observation without a date, SatUseDate gets
// DateRecovered, or DateSet when there is none. It never writes the record.
//
// A failure (a missing Monument.dat, a line of it without ";" before the
// marker's line, a horizontal adjustment date that is no date, a sink that
// cannot write) ends the block where it happened; its description is
// returned. Both programs write the same block.
#include <ostream>
#include <string>
#include <string_view>

#include "datasheet/datasheetprint.h"

// Writes the block of the mark in CurDesc with `prefix` in columns 2-7 of its
// lines. Returns "" or the failure's description.
std::string WriteDatasheet(std::string_view prefix, DatasheetSink& sink);

// The wrapping of a text field into description-text lines ("'" + at most 68
// characters, longer only for a longer word). With `historical` the section
// titles stand before the heading lines of the historical text.
void WriteDatasheetText(DatasheetPrinter& out, std::string_view field, bool historical);

// The seven head lines of the aerial-view page, CR LF each. On a failure
// errorText gets its description; it is left alone on success.
void WriteHtmlHead(std::ostream& out, std::string& errorText);
