#pragma once
// The reduction of one section of the field abstract: every running of the
// section found through the *40* groups of its from point, the equipment
// sets and rod constants, each running's distance and corrected elevation
// difference (rod scale and temperature, orthometric and refraction
// corrections), the rebuilt *43* records, the section's statistics and its
// block in the field abstract with the date, misclosure and distance checks.
//
// Invariants a caller relies on:
//  - What the reduction writes is appended to the texts of AbstractOutput;
//    the caller puts them on disk. Nothing here touches a file.
//  - A failure returns its message and title: the section's values are then
//    not worked out and must not reach a section record (the caller stops
//    and shows it, once; the reduction shows nothing). The reduction's own
//    stops (an equipment look-up, a mark without a position, a running it
//    cannot read) carry kGetSectionInfoTitle; the others no title (the
//    program's). The two questions of a running
//    (stadia factor, rod units per metre) go through the prompts it is
//    given.
//  - Equipment sets (equipment.h) run through the whole abstract: the
//    caller empties them at its start. A set is its instrument and rods,
//    each by code and serial. A running takes its rod constants from the
//    equipment of its own *40* record (a blank rod 2 is no rod: rod 1's
//    own constants), never from an earlier setup's.
#include <string>
#include <unordered_map>
#include <vector>

#include "leveling/build/abstractnetwork.h"
#include "leveling/build/levelline.h"  // LevelingMessage

class PromptSink;

inline constexpr const char* kGetSectionInfoTitle = "Get Section Info-Landscape";

// The texts the abstract appends to while its sections are reduced.
struct AbstractOutput {
  std::string abs;        // the field abstract (.abs)
  std::string records43;  // 43Records.tmp: the rebuilt *43* records
  std::string errList;    // the abstract's error listing (_abs.err)
  std::string distances;  // Distances.tmp
};

// What the sections of one abstract share besides the network.
struct SectionContext {
  const std::vector<std::string>& ObsRecords;         // element 0 empty
  const std::vector<std::string>& PointEquipRecords;  // per SPSN
  const SegmentTable& seg;
  AbstractOutput& out;
  PromptSink& prompts;
  // The part's old *30* records (FindPartSectionRecords): a to point whose
  // record names another mark takes no published elevation of the table's.
  const std::unordered_map<int, std::string>* rebuilt = nullptr;
};

// Reduces the section FromSSN -> ToSSN (section number SectionNo, segment
// SegIndex). net.PointSection[ToSSN] is SectionNo and the date tables reach
// SectionNo before the call. On success SectionElevDiff (m) and
// SectionDistance (km) hold the section's values and the to point's running
// totals (distance, -(F+B), field elevation) are set. A section from the
// virtual point 0 gives 0 and 0 and writes nothing. Returns an empty text
// or the failure: an equipment look-up, a missing position, a running the
// reduction cannot read, more than 20 instrument and rod combinations (each
// titled kGetSectionInfoTitle); a to point 0, a point outside the part, an
// unreadable position (no title).
LevelingMessage GetSectionInfo(int FromSSN, int ToSSN, float& SectionElevDiff, float& SectionDistance,
                           int SegIndex, int SectionNo, AbstractNetwork& net,
                           const SectionContext& ctx);
