// Folders and texts dropped onto the list from a file browser.
#pragma once

#include <string>
#include <vector>

#include "selection/Prompts.h"
#include "selection/TextList.h"

namespace selection {

// What a drop brings: the paths it names, in the order dropped, and how many of its items name
// nothing this program can take as it stands.
struct TDroppedItems {
  std::vector<std::string> Paths;
  int NotLocalFiles = 0;  // web addresses and the like
  int InexactNames = 0;   // names that the paths' encoding cannot hold
};

// Adds each dropped folder as choosing it does and each dropped "*.txt" text as the folder search
// does, in the order dropped. When a folder is among them and the list holds anything, the person
// is asked once, first, whether to empty it. Returns the message that says how many items were
// left out and why, or an empty text when none was.
std::string AddDroppedItems(TTextList& list, const TDroppedItems& items, TPrompts& prompts);

}  // namespace selection
