// The word walk over 1,000 texts of 150 words each (no window) against the
// Hunspell en_US engine, as a ratio to bare spell() calls on the same words.
// Goal: the walk costs at most twice the bare calls.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchutil.h"
#include "desctext/spellcheck.h"

namespace {

class CountingEngine : public SpellEngine {
 public:
  long long calls = 0;
  bool spell(const std::string& w) override {
    calls += static_cast<long long>(w.size() & 1) + 1;
    return true;
  }
  std::vector<std::string> suggest(const std::string&) override { return {}; }
};

}  // namespace

int main() {
  const std::vector<std::string> vocabulary = {"SIDE",  "CULVERT", "PAVEMENT", "12.5", "(FENCE)", "POLE,",
                                               "ABOUT", "METERS",  "FEET.",    "MARK", "DISK",    "SET"};
  std::vector<std::string> texts;
  std::vector<std::string> words;
  for (int t = 0; t < 1000; ++t) {
    std::string text;
    for (int w = 0; w < 150; ++w) {
      const std::string& word = vocabulary[static_cast<std::size_t>((t * 7 + w * 13) % vocabulary.size())];
      text += word + " ";
      words.push_back(word);
    }
    texts.push_back(text);
  }
  std::string error;
  std::unique_ptr<SpellEngine> hunspell = MakeHunspellEngine(error);
  CountingEngine counting;
  SpellEngine& engine = hunspell ? *hunspell : counting;
  if (!hunspell) std::printf("%s: timing the fake engine instead\n", error.c_str());
  const double walk = benchutil::BestSeconds(3, [&] {
    for (const std::string& text : texts) {
      SpellWalk w(&engine);
      w.strDictWords = BuiltInSpellWords();
      w.text = text;
      w.Start();
    }
  });
  const double bare = benchutil::BestSeconds(3, [&] {
    for (const std::string& word : words) engine.spell(word == "FEET." ? "FEET" : word);
  });
  std::printf("walk: %.1f ms, bare spell(): %.1f ms, ratio %.2f (goal 2)\n",
              walk * 1000, bare * 1000, bare > 0 ? walk / bare : 0.0);
  return 0;
}
