#pragma once

#include <string>

namespace selection {

// The two ways the text list talks to the person in front of it.
class TPrompts {
 public:
  virtual ~TPrompts() = default;
  // A yes/no question; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // A plain message with an OK button about one name of the folder being added: one listed
  // already, or one that cannot be listed. False when the person asks to see no more messages of
  // that kind for the folder.
  virtual bool NameMessage(const std::string& text) = 0;
};

}  // namespace selection
