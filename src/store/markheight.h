#pragma once
// A mark's orthometric height as one value. A height is stored with its
// units (a project record's OrthoHeightUnits, a D-file "M" record's
// columns 12-13) and its datum; what the D-file reader stores in feet stays
// in feet in the project. Every reader of a stored height takes it through
// HeightInMetres, so one mark has one height in metres in every product
// of both programs, whatever file it came from.
//
// Rules a newcomer must not break:
//  - A blank height field is no height (never 0 m), nor is a field whose
//    text is no number (IsHeightNumber): a lone "." that an earlier B-file
//    import stored for blank columns is no 0 m.
//  - Units "FT" or "F" (any case, blanks around ignored) are US survey
//    feet; any other code, blank included, is metres, as stored heights
//    are metres unless said otherwise.
#include <optional>
#include <string>
#include <string_view>

struct DescRecord;

// True when `text` (blanks around it allowed) is a height as a number and
// nothing else: an optional sign, digits with at most one point, at least
// one digit. "N/A", "40.50 (FT)" or an empty cell is no height.
bool IsHeightNumber(std::string_view text);

// Puts a height given in metres (`metres`, as text) into `rec` with the
// units and vertical datum it is in: the units become "M " and the datum
// `datum`, so a height written never stands under the units or datum of
// the one it replaced. A blank `metres` changes nothing.
void PutHeightInMetres(DescRecord& rec, std::string_view metres, std::string_view datum);

// A record's height as a box in metres shows it ("Height (M):"): in
// metres (HeightMetresText), whatever units it is stored in; blank for a
// field that is no height (a stored "." is not shown as a height).
std::string HeightShownInMetres(const DescRecord& rec);
// A box in metres read back into `rec`: the text it shows for the stored
// height (HeightShownInMetres, blanks around ignored) leaves the height as
// stored, feet included, and a box left blank over a field that is no
// height leaves that field as stored too; another text is a height in
// metres, and a record whose units were feet takes units "M " with it.
void HeightFromMetresBox(DescRecord& rec, std::string_view text);

// A height field shown in a box as stored, in its own units (the position
// window's ellipsoid and geoid height boxes): the field as it stands, or
// blank for a field that is no height (IsHeightNumber).
std::string HeightFieldShown(std::string_view field);
// True when a box's text is what HeightFieldShown shows for `field`
// (blanks around ignored): read back, such a box leaves the field as
// stored, so a stored "." is not rewritten by a window that only showed it.
bool HeightBoxAsShown(std::string_view field, std::string_view text);

// True when a height on vertical datum `markDatum` (a record's VDatum, a
// table's datum column) is on another datum than the job's `jobDatum`: a
// product working in the job's datum leaves such a height out and says
// so. A datum unknown on either side (a blank code) is taken as the job's.
bool HeightOnOtherDatum(std::string_view markDatum, std::string_view jobDatum);

// The note a product gives for a mark's height it leaves out because it is
// on another datum than the one the product works in: "SSN 0014 published
// elevation is on datum 29, not the job's 88; not used." Every product of
// both programs names such a height with it.
std::string OtherDatumNoteText(int ssn, std::string_view markDatum, std::string_view jobDatum);

// True when a height's units code says feet ("FT" or "F").
bool HeightUnitsAreFeet(std::string_view units);

// The height in metres, or none for a blank field (blanks and NULs) or a
// text that is no number (IsHeightNumber).
std::optional<double> HeightInMetres(std::string_view height, std::string_view units);

// A mark's ellipsoid height in metres: EllipHeight under its own units
// code EllipHeightUnits (HeightInMetres: "FT" or "F" is feet, anything
// else metres; none for a blank field or a text that is no number). Every
// reader of a mark's ellipsoid height (the GPS project files, the
// datasheet, the plane-coordinates and inverse windows) takes it here, so
// one mark has one ellipsoid height in all of them.
std::optional<double> EllipsoidHeightInMetres(const DescRecord& rec);
// The same height as text in metres (HeightMetresText of the two fields):
// the field as it stands in metres, a feet height turned into metres, ""
// for none.
std::string EllipsoidHeightMetresText(const DescRecord& rec);

// A height field in metres at full precision, as the leveling mark table
// holds it: the field as it stands when its units are metres; a feet height
// turned into metres once, written with every digit the value has (the
// shortest text that reads back as the same number, in fixed notation:
// 328.083 FT is "99.99989839993495"), so each product rounds the one value
// only where it writes its own field; "" for no height.
std::string HeightMetresFullText(std::string_view height, std::string_view units);

// A height field in metres as the mark table and the exports hold it: the
// field as it stands when its units are metres; a feet height turned into
// metres with three decimals ("###0.000", the D-file reader's form); a
// blank field, or one whose text is no number, gives "".
std::string HeightMetresText(std::string_view height, std::string_view units);
