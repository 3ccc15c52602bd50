#pragma once
// The reference-object sentence: up to five measured ties, how the mark is
// set, and its height against a road or the ground ("IT IS 25.5 FT NE OF ...").
#include <array>
#include <filesystem>
#include <string>
#include <vector>

struct RefObjTie {
  std::string distance, direction, object;
};

struct RefObjInput {
  std::array<RefObjTie, 5> ties;
  std::string distUnit = "FT";   // lblUnits(0)
  std::string postUnit = "IN";   // lblUnits(6)
  std::string postSize, shape;   // txtDist(6), cboShape
  std::string structureDirection, structure;  // cboDirection(5), cboStructure
  std::string height, relation, reference;    // txtDist(5), cboHigher, cboHighway
};

// Orders the ties by distance, largest first (four neighbour passes; rows
// without a distance count as 0; equal values keep their order).
void SortRefObjTies(std::array<RefObjTie, 5>& ties);

// The sentence Okay gives (the ties are sorted in place first). With no tie
// that has a distance the result is "".
std::string ComposeRefObjSentence(RefObjInput& in);

// The object phrases of RefObj.dat (each line trimmed), sorted; none when the
// file does not exist. `errorText` is set when it exists but cannot be read.
std::vector<std::string> ReadRefObjPhrases(const std::filesystem::path& file, std::string& errorText);
