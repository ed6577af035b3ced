#pragma once

#include <string>

namespace selection {

// The two ways the text list talks to the person in front of it.
class TPrompts {
 public:
  virtual ~TPrompts() = default;
  // A yes/no question; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // A plain message with an OK button that reports a name listed already. False when the person
  // asks to see no more of them for the folder being added.
  virtual bool DuplicateMessage(const std::string& text) = 0;
};

}  // namespace selection
