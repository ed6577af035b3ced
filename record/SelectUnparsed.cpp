/*
 * Finds the listed texts that still need parsing by asking the record whether each one's result,
 * under the name a run would give it, is finished, then ticks exactly those rows. FindUnparsed
 * only reads the list, TickUnparsed writes the ticks, and SelectUnparsed runs one after the other.
 */
#include "record/SelectUnparsed.h"

#include "record/ResultNames.h"

namespace record {

std::vector<bool> FindUnparsed(const selection::TTextList& list, const TFinishedTexts& finished,
                               const TGoOn& goOn) {
  const auto count = static_cast<std::uint64_t>(list.Count());
  std::vector<bool> unparsed(count);
  // Built from every listed text, ticked or not, so each text's result name is the one a run gives
  // it.
  const TResultNames results(list, platform::PathSeparator());
  for (int i = 0; i < list.Count(); ++i) {
    // Each check is two stats: asking a thousand at a time costs nothing.
    if (goOn && i % 1024 == 0 && !goOn(static_cast<std::uint64_t>(i), count)) return {};
    const std::string& text = list.Entry(i).Path;
    unparsed[static_cast<std::size_t>(i)] = !finished.IsFinished(text, results.Of(text));
  }
  return unparsed;
}

int TickUnparsed(selection::TTextList& list, const std::vector<bool>& unparsed) {
  int ticked = 0;
  // Rows past the end of `unparsed` are left as they are, so the empty answer of a stopped search
  // changes nothing and returns 0.
  for (int i = 0; i < list.Count() && static_cast<std::size_t>(i) < unparsed.size(); ++i) {
    list.SetChecked(i, unparsed[static_cast<std::size_t>(i)]);
    ticked += unparsed[static_cast<std::size_t>(i)];
  }
  return ticked;
}

int SelectUnparsed(selection::TTextList& list, const TFinishedTexts& finished) {
  return TickUnparsed(list, FindUnparsed(list, finished));
}

}  // namespace record
