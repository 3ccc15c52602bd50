#include "platform/ui/crlfoffsets.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace {

// Extra characters each line end adds beyond the document's one separator.
int Extra(int lineEndLength) { return std::max(0, lineEndLength - 1); }

int LastPosition(const QTextDocument& doc) { return std::max(0, doc.characterCount() - 1); }

}  // namespace

long long CrLfOffsetFromPosition(const QTextDocument& doc, int position, int lineEndLength) {
  position = std::clamp(position, 0, LastPosition(doc));
  const QTextBlock block = doc.findBlock(position);
  const long long lineEndsBefore = block.isValid() ? block.blockNumber() : 0;
  return position + lineEndsBefore * Extra(lineEndLength);
}

int PositionFromCrLfOffset(const QTextDocument& doc, long long offset, int lineEndLength) {
  if (offset <= 0) return 0;
  const int extra = Extra(lineEndLength);
  if (extra == 0) return static_cast<int>(std::min<long long>(offset, LastPosition(doc)));
  // Block k starts at offset position(k) + k * extra: find the last block
  // starting at or before `offset` by bisection over the block numbers.
  int lo = 0, hi = doc.blockCount() - 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    const QTextBlock b = doc.findBlockByNumber(mid);
    if (b.position() + static_cast<long long>(mid) * extra <= offset)
      lo = mid;
    else
      hi = mid - 1;
  }
  const QTextBlock block = doc.findBlockByNumber(lo);
  const long long start = block.position() + static_cast<long long>(lo) * extra;
  // Within the line, or on its line end (the CR and the LF alike).
  const long long inLine = std::min<long long>(offset - start, block.length() - 1);
  return static_cast<int>(std::min<long long>(block.position() + inLine, LastPosition(doc)));
}

long long CrLfLength(const QTextDocument& doc, int lineEndLength) {
  return LastPosition(doc) + static_cast<long long>(doc.blockCount() - 1) * Extra(lineEndLength);
}
