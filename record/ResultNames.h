// Where each listed text's result goes when each text gets a result of its own.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "selection/TextList.h"

namespace record {

// The text's path without its name's extension, from the name's last dot.
std::string_view ResultStem(std::string_view textPath, char separator);

// The extension of a text's name gives way to ".par". Where letter case tells names apart,
// "a.txt" and "a.TXT" would share "a.par": the stem goes to the one whose extension is ".txt",
// else to the first in byte order, and each other keeps its whole name ("a.TXT.par"), with
// ".par" added again while that is taken too. So a text's result follows from the texts listed
// in its folder, never from the ones a run is given: the same text always has the same result,
// and a run of some texts never writes over another's.
class TResultNames {
 public:
  // Every listed text, ticked or not.
  TResultNames(const selection::TTextList& list, char separator);
  TResultNames(const std::vector<std::string_view>& texts, char separator);

  // The result of a text given to the constructor; any other text's as if no text shared its stem.
  std::string Of(std::string_view text) const;

 private:
  const char separator_;
  // The rare texts that keep their whole names: their results without ".par".
  std::unordered_map<std::string, std::string> wholeNames_;
};

}  // namespace record
