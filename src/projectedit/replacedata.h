#pragma once
// Edit > Search & Replace > Data: one kind of coded data item replaced in
// every mark of the project (dlgRepData gathers the kind and the two
// texts). The kinds, their fields and value lists are one table; the walk
// is projectwalk.h's, so the project is changed as one journaled change.
//
// Matching: "*" matches any value; otherwise the field, trimmed, is
// compared with the trimmed Change From text (so a code shorter than its
// field matches too), for "Horiz Position Technique" with its first
// character. The four recovery kinds act on recoveries (DRCode "R") only.
// The load-flag rule follows the Change To text alone ("Checked",
// "Unchecked") and runs on every mark whatever the kind.
#include <string>
#include <vector>

#include "projectedit/projectwalk.h"

struct DescRecord;

// The 21 kinds in the order of the kind list.
const std::vector<std::string>& ReplaceDataKinds();

// What the dialog offers for a kind: the Change From list (after "*"), the
// Change To list, and the preset Change To text where the kind has one.
struct ReplaceDataLists {
  std::vector<std::string> from, to;
  bool preset = false;
  std::string toText;
  std::string failure;  // "Unable to open file!" when a support table cannot be read
};
// `supportFolder`: where the support tables are; `recCop`: the setting
// "RecCOP"; `today`: "yyyymmdd". An unknown kind gives empty lists.
ReplaceDataLists ReplaceDataListsFor(const std::string& kind, const std::string& supportFolder,
                                     const std::string& recCop, const std::string& today);

// The cut OK makes to the two texts of some kinds (codes picked with their
// names): Country and State Code keep the code, the surface codes their
// first one or two characters.
void CutReplaceDataTexts(const std::string& kind, std::string& from, std::string& to);

// The dialog's key filter: Backspace, blank, Enter, "'" to "9", "=", "A" to
// "Z" and "|" pass; "a" to "z" become capitals; anything else gives -1 (a
// beep, the key dropped).
int ReplaceDataKey(int code);

// The kind's rule and the load-flag rule on one record; `count` grows by
// one for every match (also when the value was already the new one) and by
// the load-flag rule's changes.
void ReplaceDataInRecord(DescRecord& rec, const std::string& kind, const std::string& from,
                         const std::string& to, long& count);

// The walk; `count` is the number of changes (0 on failure).
WalkOutcome ReplaceDataInProject(const std::string& path, const std::string& kind,
                                 const std::string& from, const std::string& to, long& count);
