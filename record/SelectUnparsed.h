#pragma once

#include <vector>

#include "record/FinishedTexts.h"
#include "selection/TextList.h"

namespace record {

// Which listed texts, by row, have no finished, unchanged result in the record under the name a
// run now gives it (see TResultNames). Only reads the list, so it may run beside a window that
// shows it; `goOn` may stop it, which leaves the answer empty.
std::vector<bool> FindUnparsed(const selection::TTextList& list, const TFinishedTexts& finished,
                               const TGoOn& goOn = {});

// Ticks exactly the texts `unparsed` names and unticks the others; returns how many are ticked.
int TickUnparsed(selection::TTextList& list, const std::vector<bool>& unparsed);

// Both at once.
int SelectUnparsed(selection::TTextList& list, const TFinishedTexts& finished);

}  // namespace record
