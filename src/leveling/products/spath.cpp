#include "leveling/products/spath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>

#include "leveling/translate/equipment.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "store/anglehelpers.h"
#include "store/charcodeorder.h"
#include "store/filelines.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

std::vector<std::unique_ptr<PathSNode>> colPathNodes;
std::vector<std::pair<std::string, std::unique_ptr<PathSLink>>> colPathLinks;
std::vector<std::string> strNodeSSN;
std::array<int16_t, 10000> intNodeOfSSN{};
bool blnPathTreeBuilt = false;
void (*pathWaitEnded)() = nullptr;

namespace {

// The start node of the search whose tree stands (valid while
// blnPathTreeBuilt is set): a later search from the same node reads it.
const PathSNode* g_treeStart = nullptr;

// The network as compact arrays for the many-ends search: for node Id k
// (1-based) its links are adj[first[k - 1] .. first[k] - 1], in the order of
// its Links, each the Id at the other end and the link's cost. Made again
// whenever the network is built or released.
struct CompactNetwork {
  bool valid = false;
  std::size_t nodes = 0, links = 0;
  std::vector<std::size_t> first;
  std::vector<std::pair<int16_t, float>> adj;
  bool nonNegative = true;  // no link costs less than 0 (nor is not a number)
};
CompactNetwork g_compact;

const CompactNetwork& Compact() {
  CompactNetwork& c = g_compact;
  if (c.valid && c.nodes == colPathNodes.size() && c.links == colPathLinks.size()) return c;
  c.nodes = colPathNodes.size();
  c.links = colPathLinks.size();
  c.first.assign(1, 0);
  c.adj.clear();
  c.nonNegative = true;
  for (const auto& n : colPathNodes) {
    for (const auto& [otherId, link] : n->Links) {
      (void)otherId;
      const PathSNode* next = link->Node1 == n.get() ? link->Node2 : link->Node1;
      c.adj.emplace_back(next->Id, link->Cost);
      if (!(link->Cost >= 0)) c.nonNegative = false;
    }
    c.first.push_back(c.adj.size());
  }
  c.valid = true;
  return c;
}

void ResetPathNetwork() {
  g_compact.valid = false;
  colPathNodes.clear();
  colPathLinks.clear();
  strNodeSSN.assign(1, std::string());
  intNodeOfSSN.fill(0);
  blnPathTreeBuilt = false;
  g_treeStart = nullptr;
}
PV_PROGRAM_STATE(ResetPathNetwork);

// Columns `start`..`start+length-1` of `line` replaced by at most `length`
// characters of `text` (the line is padded first when it is shorter).
void PutColumns(std::string& line, std::size_t start, std::size_t length, const std::string& text) {
  const std::size_t n = std::min(length, text.size());
  if (line.size() < start - 1 + n) line.resize(start - 1 + n, ' ');
  line.replace(start - 1, n, text, 0, n);
}

PathSNode* NodeOfSsn(int ssn) {
  if (ssn < 0 || ssn > 9999) return nullptr;
  const int16_t id = intNodeOfSSN[static_cast<std::size_t>(ssn)];
  if (id < 1 || id > static_cast<int>(colPathNodes.size())) return nullptr;
  return colPathNodes[static_cast<std::size_t>(id - 1)].get();
}

// The search from `start`: settles candidates in order of (distance, order
// of first reach) until none is left. The candidates are kept in a heap of
// (distance, order of first reach); an entry whose node has since got a
// shorter distance or was settled is skipped, so the settling order is
// exactly that of scanning the candidate list in full at every step.
//
// A search that stopped once a given end node became the best candidate
// would give that node the same distance and incoming link: both are final
// from that moment (a settled node is never relaxed again), and every node
// on its way back was settled before it. So one search from a start answers
// every end.
void RunSearch(PathSNode* start) {
  for (auto& n : colPathNodes) {
    n->NodeStatus = 0;
    n->InLink = nullptr;
  }
  for (auto& l : colPathLinks) l.second->InPathTree = false;
  struct Entry {
    float dist;
    long order;
    PathSNode* node;
    bool operator>(const Entry& o) const {
      return dist != o.dist ? dist > o.dist : order > o.order;
    }
  };
  std::vector<long> orderOf(colPathNodes.size() + 1, 0);
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
  long nextOrder = 0;
  start->Dist = 0;
  start->NodeStatus = 2;
  orderOf[static_cast<std::size_t>(start->Id)] = nextOrder;
  heap.push({0.0f, nextOrder++, start});
  while (!heap.empty()) {
    const Entry best = heap.top();
    PathSNode* node = best.node;
    if (node->NodeStatus != 2 || node->Dist != best.dist) {
      heap.pop();
      continue;
    }
    heap.pop();
    node->NodeStatus = 1;
    for (const auto& [otherId, link] : node->Links) {
      (void)otherId;
      PathSNode* next = link->Node1 == node ? link->Node2 : link->Node1;
      const float d = node->Dist + link->Cost;
      if (next->NodeStatus == 0) {
        next->NodeStatus = 2;
        next->Dist = d;
        next->InLink = link;
        orderOf[static_cast<std::size_t>(next->Id)] = nextOrder;
        heap.push({d, nextOrder++, next});
      } else if (next->NodeStatus == 2 && d < next->Dist) {
        next->Dist = d;
        next->InLink = link;
        heap.push({d, orderOf[static_cast<std::size_t>(next->Id)], next});
      }
    }
  }
  blnPathTreeBuilt = true;
  g_treeStart = start;
  for (auto& n : colPathNodes)
    if (n->InLink) n->InLink->InPathTree = true;
}

// Marks in `wanted` (by node Id) the nodes of the SSNs `to` other than the
// start; returns how many different ones were marked.
std::size_t MarkWantedEnds(const PathSNode* start, const std::vector<int16_t>& to, unsigned char* wanted) {
  std::size_t left = 0;
  for (int16_t ssn : to) {
    const PathSNode* end = NodeOfSsn(ssn);
    if (!end || end == start) continue;
    unsigned char& w = wanted[static_cast<std::size_t>(end->Id)];
    if (!w) ++left;
    w = 1;
  }
  return left;
}

// ShortestDistances on a network without negative costs. There the
// distances a search gives do not hang on the order in which it settles
// marks of equal distance: a search settles a mark at its final distance
// (every later candidate lies no nearer and a sum of single precision
// grows with each nonnegative term), and the distances that satisfy
// "distance = smallest of (neighbour's distance + link cost)" with the
// start at 0 are one set only (trace a mark whose two values differ back
// along the links that give its smaller one to the first mark whose values
// agree: the next mark along would have a still smaller differing value).
// So the heap holds one 64-bit key each, the distance's bits (which sort as
// the distances do, none being negative) over the node's Id, and skips the
// search order's bookkeeping. A mark not yet reached holds bits above every
// distance's; a settled mark is never offered a shorter way (what is settled
// later lies no nearer), so only a key whose bits are no longer its mark's
// is passed over.
void DistancesWithoutNegativeCosts(const CompactNetwork& net, const PathSNode* start,
                                   const std::vector<int16_t>& to, std::vector<float>& distances) {
  constexpr std::uint32_t kNotReached = 0xFFFFFFFFu;
  const std::size_t count = net.nodes + 1;
  static std::vector<std::uint32_t> distRoom;  // the distance's bits
  static std::vector<unsigned char> wantedRoom;  // an end not yet settled
  static std::vector<std::uint64_t> heapRoom;
  distRoom.assign(count, kNotReached);
  wantedRoom.assign(count, 0);
  // Every node once, and once more for each link that shortens its way.
  heapRoom.resize(count + net.adj.size() + 1);
  std::uint32_t* const dist = distRoom.data();
  unsigned char* const wanted = wantedRoom.data();
  std::uint64_t* const heap = heapRoom.data();
  std::size_t left = MarkWantedEnds(start, to, wanted);
  // A binary heap of the smallest key first in heap[0 .. size - 1].
  std::size_t size = 0;
  const auto push = [heap, &size](std::uint64_t k) {
    std::size_t at = size++;
    while (at > 0) {
      const std::size_t parent = (at - 1) / 2;
      if (heap[parent] <= k) break;
      heap[at] = heap[parent];
      at = parent;
    }
    heap[at] = k;
  };
  const auto pop = [heap, &size]() {
    const std::uint64_t top = heap[0];
    const std::uint64_t last = heap[--size];
    std::size_t at = 0;
    for (;;) {
      std::size_t child = 2 * at + 1;
      if (child >= size) break;
      if (child + 1 < size && heap[child + 1] < heap[child]) ++child;
      if (last <= heap[child]) break;
      heap[at] = heap[child];
      at = child;
    }
    heap[at] = last;
    return top;
  };
  const std::size_t s = static_cast<std::size_t>(start->Id);
  dist[s] = 0;  // the bits of 0.0f
  push(s);
  const std::size_t* const first = net.first.data();
  const std::pair<int16_t, float>* const adj = net.adj.data();
  while (left > 0 && size > 0) {
    const std::uint64_t best = pop();
    const std::size_t k = static_cast<std::size_t>(best & 0xFFFFFFFFu);
    const std::uint32_t bits = static_cast<std::uint32_t>(best >> 32);
    if (bits != dist[k]) continue;
    if (wanted[k]) {
      wanted[k] = 0;
      --left;
    }
    float here;
    std::memcpy(&here, &bits, sizeof here);
    for (std::size_t a = first[k - 1], e = first[k]; a < e; ++a) {
      const std::size_t next = static_cast<std::size_t>(adj[a].first);
      const float d = here + adj[a].second;
      std::uint32_t db;
      std::memcpy(&db, &d, sizeof db);
      if (db < dist[next]) {
        dist[next] = db;
        push((static_cast<std::uint64_t>(db) << 32) | next);
      }
    }
  }
  // An end was settled when it is no longer wanted (the search ran until
  // every end was, or until nothing it reached was left unsettled).
  for (std::size_t i = 0; i < to.size(); ++i) {
    const PathSNode* end = NodeOfSsn(to[i]);
    if (!end || end == start) continue;
    const std::size_t k = static_cast<std::size_t>(end->Id);
    if (!wanted[k] && dist[k] != kNotReached) std::memcpy(&distances[i], &dist[k], sizeof(float));
  }
}

}  // namespace

void InitPathNetwork() {
  g_compact.valid = false;
  colPathNodes.clear();
  colPathLinks.clear();
  strNodeSSN.assign(1, std::string());
  blnPathTreeBuilt = false;
  g_treeStart = nullptr;
  EndPathWait();
}

void EndPathWait() {
  if (pathWaitEnded) pathWaitEnded();
}

RunningLength RunningLengthKm(std::string& record, const SetupEquipment& setup) {
  if (record.size() < 65) record.resize(65, ' ');
  const RunningLength length = RunningLengthOf(record, setup);
  if (!length.missing.empty()) return length;
  // A running that gives no length (sums and length left blank) has no
  // link cost, none of 0 km: the network builder names it.
  if (!length.km) return length;
  // The key holds the length in km: a length computed from stadia sums or
  // converted from other units is written "0.000" (its first five
  // characters); one in km stays as written.
  const std::string units = record.substr(58, 2);
  if (StadiaLengthOf(record, StadiaSumOf(record)) > 0 || units == "MT" || units == "FT" || units == "KF" ||
      units == "YD" || units == "SM")
    PutColumns(record, 61, 5, FormatNumber(*length.km, "0.000"));
  return {TakenValue(record.substr(60, 5)), {}};
}

std::string BuildPathNetwork() {
  FileLines file;
  if (std::string error = file.open(strVertObsFileName); !error.empty()) {
    // Marks of an earlier network never route through this one.
    intNodeOfSSN.fill(0);
    g_treeStart = nullptr;
    g_compact.valid = false;
    return error;
  }
  return BuildPathNetwork(file.lines());
}

std::string BuildPathNetwork(const std::vector<std::string>& lines) {
  return BuildPathNetwork(std::vector<std::string_view>(lines.begin(), lines.end()));
}

std::string BuildPathNetwork(const std::vector<std::string_view>& lines) {
  // Marks of an earlier network never route through this one.
  intNodeOfSSN.fill(0);
  g_treeStart = nullptr;
  g_compact.valid = false;

  // Every running or crossing that joins two marks, as the pair of its SSN
  // texts (the one of lower value first), the length its record stands for
  // (the text the rules leave in columns 61-65) and its day. The runnings
  // of one pair make one link: the shortest length, the first and last day.
  // The links are made in the order of the pair texts (SortByColumn's
  // order), which is therefore each one's key: its eight characters' places
  // in that order, high byte first.
  struct Running {
    std::uint64_t order;
    double length, day;
  };
  const std::array<unsigned char, 256>& place = CharCodePlaces();
  const auto pack = [&place](std::string_view text) {
    std::uint64_t key = 0;
    for (char c : text) key = (key << 8) | place[static_cast<unsigned char>(c)];
    return key;
  };
  std::vector<Running> runnings;
  // The equipment of the setup above the runnings (SetupEquipmentOf); a
  // running before any *40* record has none for its stadia sums.
  SetupEquipment setup;
  setup.missing = "No equipment record above the running!";
  std::string setupRecord;
  std::string work;  // columns 1-65 of the record, as the rules rewrite them
  std::string dayText = "?", shortDay;
  double day = 0;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string_view line = lines[at];
    const std::string_view code = MidText(line, 7, 4);
    if (code == "*40*") {
      if (line != setupRecord) {
        setupRecord.assign(line);
        setup = SetupEquipmentOf(line);
      }
    } else if (code == "*41*" || code == "*42*") {
      // A running rejected in the field joins nothing, as the abstract and
      // the adjustment input leave it out.
      if (at + 1 < lines.size() && MidText(lines[at + 1], 7, 4) == "*43*" && RejectedInField(lines[at + 1]))
        continue;
      work.assign(line.substr(0, 65));
      // Nothing of a network with a running of no length stands.
      const auto noNetwork = [&](const std::string& why) {
        colPathNodes.clear();
        colPathLinks.clear();
        strNodeSSN.assign(1, std::string());
        intNodeOfSSN.fill(0);
        return why;
      };
      const RunningLength length = RunningLengthKm(work, setup);
      if (!length.missing.empty()) return noNetwork(length.missing);
      const std::string_view from = std::string_view(work).substr(16, 4);
      const std::string_view to = std::string_view(work).substr(20, 4);
      const std::optional<double> fromValue = TakenValue(from), toValue = TakenValue(to);
      // A loop at one mark, or a running whose mark is blank, joins nothing.
      if (!fromValue || !toValue || *fromValue == *toValue) continue;
      // A running of no length given (its length columns blank, no stadia
      // sums) is no running of 0 km: every distance through it would be short.
      if (!length.km)
        return noNetwork(std::string(code) + " record " + std::string(MidText(line, 1, 6)) + " (" +
                         std::string(from) + " to " + std::string(to) +
                         "): length blank (columns 61-65); no distance is found along it.");
      Running r;
      r.order = *toValue > *fromValue ? pack(from) << 32 | pack(to) : pack(to) << 32 | pack(from);
      r.length = *length.km;
      // The day: columns 11-16, taken as the last six characters of the
      // record's text from column 25 on with them behind it (a record that
      // ends before column 16 lends its last columns).
      std::string_view text = MidText(line, 11, 6);
      if (text.size() < 6) {
        shortDay = work.substr(work.size() - (6 - text.size()));
        shortDay += text;
        text = shortDay;
      }
      if (text != dayText) {
        dayText = text;
        day = std::floor(ParseCompactDate(text));
      }
      r.day = day;
      runnings.push_back(r);
    }
  }
  std::sort(runnings.begin(), runnings.end(),
            [](const Running& a, const Running& b) { return a.order < b.order; });

  struct Merged {
    std::uint64_t order;
    double length, first, last;
  };
  std::vector<Merged> merged;
  for (const Running& r : runnings) {
    if (!merged.empty() && merged.back().order == r.order) {
      Merged& m = merged.back();
      m.length = std::min(m.length, r.length);
      m.first = std::min(m.first, r.day);
      m.last = std::max(m.last, r.day);
    } else {
      merged.push_back({r.order, r.length, r.day, r.day});
    }
  }

  // The SSN texts back from their places.
  std::array<char, 256> byteOf{};
  for (int b = 0; b < 256; ++b) byteOf[place[static_cast<std::size_t>(b)]] = static_cast<char>(b);
  const auto text = [&byteOf](std::uint32_t packed) {
    std::string t(4, ' ');
    for (int c = 3; c >= 0; --c, packed >>= 8) t[static_cast<std::size_t>(c)] = byteOf[packed & 0xFF];
    return t;
  };
  std::vector<std::uint32_t> ssns;
  ssns.reserve(merged.size() * 2);
  for (const Merged& m : merged) {
    ssns.push_back(static_cast<std::uint32_t>(m.order >> 32));
    ssns.push_back(static_cast<std::uint32_t>(m.order));
  }
  std::sort(ssns.begin(), ssns.end());
  ssns.erase(std::unique(ssns.begin(), ssns.end()), ssns.end());
  // The SSN of each text (-1 for a text that names no mark).
  std::vector<int> ssnOfText(ssns.size(), -1);
  colPathNodes.reserve(colPathNodes.size() + ssns.size());
  strNodeSSN.reserve(strNodeSSN.size() + ssns.size());
  for (std::size_t t = 0; t < ssns.size(); ++t) {
    const std::string ssn = text(ssns[t]);
    const std::optional<double> v = TakenValue(ssn);
    if (!v || *v < 0 || *v > 9999) continue;
    const std::size_t s = static_cast<std::size_t>(*v);
    ssnOfText[t] = static_cast<int>(s);
    if (intNodeOfSSN[s] != 0) continue;  // " 12 " and "0012" are one mark
    auto node = std::make_unique<PathSNode>();
    node->Id = static_cast<int16_t>(colPathNodes.size() + 1);
    node->SSN = ssn;
    node->X = RadToDeg(dblMarkLon[s]);
    node->Y = RadToDeg(dblMarkLat[s]);
    strNodeSSN.push_back(ssn);
    intNodeOfSSN[s] = node->Id;
    colPathNodes.push_back(std::move(node));
  }

  // The two nodes of each link (a text naming no mark: none), then room for
  // every node's links before they are added.
  const auto nodeOf = [&](std::uint32_t packed) -> PathSNode* {
    const std::size_t t =
        static_cast<std::size_t>(std::lower_bound(ssns.begin(), ssns.end(), packed) - ssns.begin());
    return ssnOfText[t] < 0 ? nullptr : NodeOfSsn(ssnOfText[t]);
  };
  std::vector<std::pair<PathSNode*, PathSNode*>> ends(merged.size());
  std::vector<std::size_t> degree(colPathNodes.size() + 1, 0);
  for (std::size_t k = 0; k < merged.size(); ++k) {
    PathSNode* a = nodeOf(static_cast<std::uint32_t>(merged[k].order >> 32));
    PathSNode* b = nodeOf(static_cast<std::uint32_t>(merged[k].order));
    ends[k] = {a, b};
    if (!a || !b || a == b) continue;
    ++degree[static_cast<std::size_t>(a->Id)];
    ++degree[static_cast<std::size_t>(b->Id)];
  }
  for (const auto& node : colPathNodes) node->Links.reserve(degree[static_cast<std::size_t>(node->Id)]);

  colPathLinks.reserve(colPathLinks.size() + merged.size());
  for (std::size_t k = 0; k < merged.size(); ++k) {
    const Merged& m = merged[k];
    PathSNode* a = ends[k].first;
    PathSNode* b = ends[k].second;
    if (!a || !b || a == b) continue;
    auto link = std::make_unique<PathSLink>();
    link->Node1 = a;
    link->Node2 = b;
    link->Cost = static_cast<float>(m.length);
    link->FirstDt = m.first;
    link->LastDt = m.last;
    a->Links.emplace_back(b->Id, link.get());
    b->Links.emplace_back(a->Id, link.get());
    colPathLinks.emplace_back(std::to_string(a->Id) + "-" + std::to_string(b->Id), std::move(link));
  }
  return {};
}

void ResetPathTree() {
  if (!blnPathTreeBuilt) return;
  for (auto& n : colPathNodes) n->NodeStatus = 0;
  for (auto& l : colPathLinks) l.second->InPathTree = false;
  blnPathTreeBuilt = false;
}

bool ShortestDistance(int16_t from, int16_t to, float& distance) {
  distance = -1;
  PathSNode* start = NodeOfSsn(from);
  PathSNode* end = NodeOfSsn(to);
  if (!start || !end || start == end) return false;
  if (!blnPathTreeBuilt || g_treeStart != start) {
    ResetPathTree();
    RunSearch(start);
  }
  // A mark the search settled has its chain of tree links back to the
  // start: each link leads to a mark settled before it.
  if (end->NodeStatus != 1) return false;
  distance = end->Dist;
  return true;
}

void ShortestDistances(int16_t from, const std::vector<int16_t>& to, std::vector<float>& distances) {
  distances.assign(to.size(), -1.0f);
  const PathSNode* start = NodeOfSsn(from);
  if (!start) return;
  const CompactNetwork& net = Compact();
  if (net.nonNegative) {
    DistancesWithoutNegativeCosts(net, start, to, distances);
    return;
  }
  const std::size_t count = net.nodes + 1;
  // The same settling order as RunSearch: (distance, order of first reach),
  // kept in a heap as one 64-bit key each: the distance's bits turned so
  // that they sort as the distances do, then the order of first reach (the
  // node of each order is listed).
  static std::vector<float> dist;
  static std::vector<unsigned char> status;  // 0 not reached, 1 settled, 2 candidate
  static std::vector<std::uint32_t> orderOf;
  static std::vector<int16_t> nodeOfOrder;
  static std::vector<unsigned char> wanted;
  dist.assign(count, 0.0f);
  status.assign(count, 0);
  orderOf.assign(count, 0);
  nodeOfOrder.clear();
  wanted.assign(count, 0);
  std::size_t left = MarkWantedEnds(start, to, wanted.data());
  const auto key = [](float d, std::uint32_t order) {
    std::uint32_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return (static_cast<std::uint64_t>(bits) << 32) | order;
  };
  static std::vector<std::uint64_t> heap;
  heap.clear();
  const std::greater<std::uint64_t> later;
  std::uint32_t nextOrder = 0;
  const std::size_t s = static_cast<std::size_t>(start->Id);
  status[s] = 2;
  orderOf[s] = nextOrder;
  nodeOfOrder.push_back(start->Id);
  heap.push_back(key(0.0f, nextOrder++));
  while (left > 0 && !heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    const std::uint64_t best = heap.back();
    heap.pop_back();
    const std::size_t k = static_cast<std::size_t>(nodeOfOrder[static_cast<std::uint32_t>(best)]);
    if (status[k] != 2 || key(dist[k], orderOf[k]) != best) continue;
    status[k] = 1;
    if (wanted[k]) --left;
    const float here = dist[k];
    for (std::size_t a = net.first[k - 1]; a < net.first[k]; ++a) {
      const std::size_t next = static_cast<std::size_t>(net.adj[a].first);
      const float d = here + net.adj[a].second;
      if (status[next] == 0) {
        status[next] = 2;
        dist[next] = d;
        orderOf[next] = nextOrder;
        nodeOfOrder.push_back(static_cast<int16_t>(next));
        heap.push_back(key(d, nextOrder++));
        std::push_heap(heap.begin(), heap.end(), later);
      } else if (status[next] == 2 && d < dist[next]) {
        dist[next] = d;
        heap.push_back(key(d, orderOf[next]));
        std::push_heap(heap.begin(), heap.end(), later);
      }
    }
  }
  for (std::size_t i = 0; i < to.size(); ++i) {
    const PathSNode* end = NodeOfSsn(to[i]);
    if (!end || end == start) continue;
    const std::size_t k = static_cast<std::size_t>(end->Id);
    if (status[k] == 1) distances[i] = dist[k];
  }
}

bool ShortestPath(int16_t& from, int16_t& to, std::string& path, float& distance) {
  path.clear();
  // The tree of the last search serves every end while it stands.
  float found = -1;
  distance = -1;
  if (!ShortestDistance(from, to, found)) return false;
  PathSNode* start = NodeOfSsn(from);
  PathSNode* end = NodeOfSsn(to);
  std::vector<int16_t> ids;
  for (PathSNode* n = end;;) {
    ids.push_back(n->Id);
    if (n == start || !n->InLink || ids.size() > colPathNodes.size()) break;
    n = n->InLink->Node1 == n ? n->InLink->Node2 : n->InLink->Node1;
  }
  if (ids.back() != start->Id) return false;
  std::string backwards;
  for (int16_t id : ids) backwards += FormatNumber(id, "0000") + " ";
  ReverseWords(backwards);
  path = backwards;
  distance = found;
  return true;
}

