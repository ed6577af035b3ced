// Where each text's result goes in a run that writes one result per text.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace jobs {

// The text's path without its name's extension, from the name's last dot.
std::string_view ResultStem(std::string_view textPath, char separator);

// The results of one run: the extension of a text's name gives way to ".par". Where letter case
// tells names apart, "a.txt" and "a.TXT" are two texts that would share "a.par"; the later one
// then keeps its whole name ("a.TXT.par"), so that no result overwrites another's.
class TResultPaths {
 public:
  explicit TResultPaths(char separator) : separator_(separator) {}
  TResultPaths(const TResultPaths&) = delete;
  TResultPaths& operator=(const TResultPaths&) = delete;

  // The next text's result, valid until the next call. The text's path must outlive this.
  const std::string& Next(std::string_view textPath);

 private:
  // Results without ".par", mostly views of the texts' paths. A run may hold a hundred thousand
  // texts, and a node per text would cost as much as writing the script, so this is an
  // open-addressed table, kept at most half full.
  struct TSlot {
    std::size_t Hash = 0;
    std::string_view Stem;  // no data where the slot is free
  };
  bool Take(std::string_view stem);
  void Grow();

  const char separator_;
  std::vector<TSlot> slots_ = std::vector<TSlot>(1024);
  std::size_t taken_ = 0;
  std::deque<std::string> longer_;  // the rare ones that are no part of a text's path
  std::string result_;
};

}  // namespace jobs
