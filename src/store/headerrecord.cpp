#include "store/headerrecord.h"

#include "store/texthelpers.h"

std::string HeaderText(const DescRecord& rec, HeaderSpan span) {
  return std::string(MidText(rec.NewText.view(), span.start, span.width));
}
