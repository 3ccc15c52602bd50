// Pieces the raw-file translators share: the fields of a raw line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "leveling/translate/rawtranslate.h"

namespace {

// The views split where SplitFields splits: empty fields, separators at
// either end, and lines of every length around the sixteen-character steps
// the split reads in, with separators at every place of them.
TEST(RawTranslateTest, FieldViewsSplitAsFields) {
  std::vector<std::string> lines = {"", ",", ",,", "a", "a,", ",a", "g,1,123456,25300,x,3,2,x,x,x,x",
                                    "LB,a,x,x,RD1.23456,HD25.30", std::string(40, ',')};
  for (std::size_t size = 1; size <= 40; ++size)
    for (std::size_t place = 0; place < size; ++place) {
      std::string line(size, 'x');
      line[place] = ',';
      lines.push_back(line);
      line[size - 1 - (place * 7) % size] = ',';
      lines.push_back(line);
    }
  std::vector<std::string_view> views = {"left over"};
  for (const char sep : {',', ' '})
    for (const std::string& line : lines) {
      SCOPED_TRACE("\"" + line + "\"");
      SplitFieldViews(line, sep, views);
      const std::vector<std::string> fields = SplitFields(line, sep);
      ASSERT_EQ(views.size(), fields.size());
      for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(views[i], fields[i]);
        EXPECT_TRUE(views[i].empty() || (views[i].data() >= line.data() &&
                                         views[i].data() + views[i].size() <= line.data() + line.size()));
      }
    }
}

}  // namespace
