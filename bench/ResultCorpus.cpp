/*
 * Writes two large parse results at fixed paths, once per process: one of repeated synthetic
 * sentences, and its UTF-16 copy. Each is written under a ".part" name and renamed into place. Any
 * file already at a path is reused as it stands. Asking for the UTF-16 file reads the first one,
 * so that one is made first if missing.
 */
#include "ResultCorpus.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace bench {

std::string ParsedSentence(int words, const std::string& noun) {
  // Groups of four words, "the quick <noun> jumps", nested one in the next, as long sentences
  // nest their clauses; each with its dependencies.
  std::string tree = "(ROOT\n  (S";
  std::string dependencies;
  std::string indent = "\n    ";
  int word = 0;
  // Makes floor(words / 4) groups, and none at all when there are fewer than four words.
  for (int group = 0; word + 4 <= words; ++group) {
    const auto id = [&](int offset, const std::string& text) {
      // Tags a word with its 1-based position in the sentence. In the group that starts at word 4,
      // the noun is "cat-7".
      return text + "-" + std::to_string(word + offset);
    };
    tree += indent + "(NP (DT the) (JJ quick) (NN " + noun + "))" + indent + "(VP (VBZ jumps)";
    dependencies += "det(" + id(3, noun) + ", " + id(1, "the") + ")\n";
    dependencies += "amod(" + id(3, noun) + ", " + id(2, "quick") + ")\n";
    dependencies += "nsubj(" + id(4, "jumps") + ", " + id(3, noun) + ")\n";
    // Each group's verb hangs on the previous group's.
    dependencies +=
        (group == 0 ? std::string("root(ROOT-0, ") : "ccomp(jumps-" + std::to_string(word) + ", ") +
        id(4, "jumps") + ")\n";
    indent += "  ";
    word += 4;
  }
  // Each word past the last full group becomes a punctuation leaf; 26 words leave 26 - 24 = 2.
  for (; word < words; ++word) tree += indent + "(. .)";
  // Each group left its VP open, so one parenthesis per group closes those, and the final two
  // close S and ROOT.
  tree += std::string(static_cast<std::size_t>(words / 4), ')') + "))\n\n";
  return tree + dependencies + "\n";
}

const std::string& ResultCorpus() {
  static const std::string path = [] {
    const std::string path = "/tmp/quillmark-bench-result.par";
    // Only the file's existence is checked, not its content.
    if (std::ifstream(path).good()) return path;
    const std::string partial = path + ".part";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      const std::string common = ParsedSentence(26, "cat");
      const std::string rare = ParsedSentence(26, kRareWord);
      // Sentences 7, 107, 207 and so on carry the rare word: 10,000 of the 1,000,000.
      for (int i = 0; i < kResultSentences; ++i) out << (i % kRareEvery == 7 ? rare : common);
      if (!out) throw std::runtime_error("cannot write " + partial);
    }
    std::rename(partial.c_str(), path.c_str());
    return path;
  }();
  return path;
}

const std::string& ResultCorpusUtf16() {
  static const std::string path = [] {
    const std::string path = "/tmp/quillmark-bench-result-utf16.par";
    if (std::ifstream(path).good()) return path;
    const std::string partial = path + ".part";
    {
      // Calling ResultCorpus here builds the ASCII result first if it is missing.
      std::ifstream in(ResultCorpus(), std::ios::binary);
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out << "\xFE\xFF";
      std::vector<char> block(std::size_t{1} << 20);
      std::vector<char> units;
      // The last read falls short and fails, but its gcount is still above zero, so the tail block
      // is still converted. The loop ends once a read yields nothing.
      while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        units.clear();
        // The parser's output for English is ASCII, each letter one unit.
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
          // A zero high byte before each ASCII byte makes the big-endian unit that the byte order
          // mark promises.
          units.push_back('\0');
          units.push_back(block[static_cast<std::size_t>(i)]);
        }
        out.write(units.data(), static_cast<std::streamsize>(units.size()));
      }
      if (!out) throw std::runtime_error("cannot write " + partial);
    }
    std::rename(partial.c_str(), path.c_str());
    return path;
  }();
  return path;
}

}  // namespace bench
