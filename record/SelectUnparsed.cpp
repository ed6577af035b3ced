#include "record/SelectUnparsed.h"

#include "record/ResultNames.h"

namespace record {

int SelectUnparsed(selection::TTextList& list, const TFinishedTexts& finished) {
  const TResultNames results(list, platform::PathSeparator());
  int ticked = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string& text = list.Entry(i).Path;
    const bool unparsed = !finished.IsFinished(text, results.Of(text));
    list.SetChecked(i, unparsed);
    ticked += unparsed;
  }
  return ticked;
}

}  // namespace record
