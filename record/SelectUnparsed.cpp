#include "record/SelectUnparsed.h"

namespace record {

int SelectUnparsed(selection::TTextList& list, const TFinishedTexts& finished) {
  int ticked = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const bool unparsed = !finished.IsFinished(list.Entry(i).Path);
    list.SetChecked(i, unparsed);
    ticked += unparsed;
  }
  return ticked;
}

}  // namespace record
