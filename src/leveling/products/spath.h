#pragma once
// The leveling network of the open observation file and the shortest leveled
// path between two of its marks (the new-minus-old comparison's closure
// analysis is its user).
//
// A node is a mark (SSN) at which a running (*41*) or crossing (*42*) starts
// or ends; a link is one leveled section, whatever its direction and however
// often it was run, whose cost is the length in km of its shortest running.
//
// Rules a newcomer must not break:
//  - Calling order: InitPathNetwork, BuildPathNetwork, then any number of
//    searches. The network reflects the file as it was at the build; a new
//    Init releases it (the nodes and links pointed to die with it).
//  - intNodeOfSSN is emptied before every build: an SSN of an earlier
//    network never routes through a node of this one.
//  - A running whose two SSNs are equal (a loop at one mark) makes no link;
//    a running rejected in the field ("F" in column 36 of the correction
//    record after it) makes none either.
//  - A link's cost is the running's one length (RunningLengthOf) with the
//    equipment of its own setup; a running whose setup's equipment the
//    tables lack stops the build with the look-up's message.
//  - Searches settle candidates in order of distance (single precision
//    sums); on equal distances the candidate reached first wins and a
//    neighbour keeps the link by which it was first reached, so the route
//    found first wins. A search runs to its end, and while its tree stands
//    (until ResetPathTree, a search from another mark or a new network)
//    ShortestPath from the same mark reads the tree instead of searching
//    again: the distances of one mark to many come at the cost of one search.
//  - Nothing here shows anything: failures come back as text.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "leveling/common/jobrules.h"

struct PathSLink;

struct PathSNode {
  int16_t Id = 0;  // 1 .. number of nodes, in ascending order of the SSN texts
  double X = 0;    // longitude of the mark, degrees (positive west)
  double Y = 0;    // latitude of the mark, degrees
  // The links ending here, keyed by the Id of the node at their other end,
  // in the order they were added.
  std::vector<std::pair<int16_t, PathSLink*>> Links;
  float Dist = 0;          // km from the start node of the last search
  int16_t NodeStatus = 0;  // 0 not yet reached, 1 settled, 2 candidate
  PathSLink* InLink = nullptr;
  std::string SSN;  // the four-character SSN text as written in the records
};

struct PathSLink {
  PathSNode* Node1 = nullptr;  // node of the lower SSN
  PathSNode* Node2 = nullptr;  // node of the higher SSN
  float Cost = 0;              // km, the shortest of its runnings
  bool InPathTree = false;
  double FirstDt = 0;  // day numbers of the earliest and latest running
  double LastDt = 0;
};

// ---- The network (module state) ----
// Element i holds the node with Id i + 1.
extern std::vector<std::unique_ptr<PathSNode>> colPathNodes;
// In build order; the key of each is "<Id of Node1>-<Id of Node2>".
extern std::vector<std::pair<std::string, std::unique_ptr<PathSLink>>> colPathLinks;
// Element Id holds the node's SSN text (element 0 empty).
extern std::vector<std::string> strNodeSSN;
// The node Id of every SSN (0-9999) of the network, 0 for the others.
extern std::array<int16_t, 10000> intNodeOfSSN;
extern bool blnPathTreeBuilt;

// An empty network.
void InitPathNetwork();
// Sets the screen's pointer back to normal (through the hook the window
// installs; nothing without one).
void EndPathWait();
extern void (*pathWaitEnded)();

// Fills the network from strVertObsFileName: *40* records choose the
// equipment (inst.dat stadia factor, Rods.dat units per metre) for the
// stadia lengths of the *41* / *42* records that follow. Returns "" or the
// failure's description; after a failure the network stays as far as it was
// built.
std::string BuildPathNetwork();
// The same from the lines of that file already read.
std::string BuildPathNetwork(const std::vector<std::string>& lines);
std::string BuildPathNetwork(const std::vector<std::string_view>& lines);

// Clears the search state of the last search.
void ResetPathTree();

// The shortest path from mark `from` to mark `to`: `path` lists the node Ids
// from start to end, each "0000" and one blank; `distance` is its length in
// km. False, with `path` empty and `distance` -1, when either mark is not in
// the network, they are the same mark, or no chain of links joins them.
bool ShortestPath(int16_t& from, int16_t& to, std::string& path, float& distance);
// The same search for its length alone (a table of distances between many
// marks): `distance` as ShortestPath sets it, no path text made.
bool ShortestDistance(int16_t from, int16_t to, float& distance);
// The lengths from mark `from` to each mark of `to` (distances[k] for to[k]),
// each as ShortestDistance gives it (-1 where that finds nothing), from one
// search that stops as soon as every one of them is settled. The search
// keeps its own state: the nodes, and a tree that stands, are left as they are.
void ShortestDistances(int16_t from, const std::vector<int16_t>& to, std::vector<float>& distances);

// The length in km that a running or crossing record stands for: the one
// length of a running (RunningLengthOf) with its setup's equipment, as its
// link's cost holds it; the working copy's columns 61-65 get a length
// computed from stadia sums or converted from other units ("0.000", its
// first five characters). `missing` is set when the setup's equipment is;
// `km` is none when the running gives no length.
RunningLength RunningLengthKm(std::string& record, const SetupEquipment& setup);
