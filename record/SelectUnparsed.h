#pragma once

#include "record/FinishedTexts.h"
#include "selection/TextList.h"

namespace record {

// Ticks exactly the listed texts that have no finished, unchanged result in the record under the
// name a run now gives it (see TResultNames), and unticks the others; returns how many are ticked.
int SelectUnparsed(selection::TTextList& list, const TFinishedTexts& finished);

}  // namespace record
