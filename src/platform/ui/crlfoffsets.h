#pragma once
// Offsets in a text box's text as the files and records count them.
//
// Record and file texts count a line end as two characters (CR LF); a Qt
// text document holds one separator per line end. Caret positions,
// selections, search positions and lengths cross between the two here and
// nowhere else. `lineEndLength` is 2 for CR LF texts (the default) and 1 for
// a text whose line ends are a bare LF.
//
// Each conversion walks the document's block index, so it costs the same
// near the end of a 10 MB text as at its start.
class QTextDocument;

// The offset (from 0) of document position `position`: the position plus
// one more character for every line end before it.
long long CrLfOffsetFromPosition(const QTextDocument& doc, int position, int lineEndLength = 2);

// The document position of `offset`. An offset between the CR and the LF of
// a line end gives the position of that line end (the end of its line); an
// offset below 0 gives 0, one beyond the text the end of the text.
int PositionFromCrLfOffset(const QTextDocument& doc, long long offset, int lineEndLength = 2);

// The length of the whole text counted the same way.
long long CrLfLength(const QTextDocument& doc, int lineEndLength = 2);
