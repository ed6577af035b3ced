#pragma once

#include <string>

namespace selection {

// The two ways the text list talks to the person in front of it.
class TPrompts {
 public:
  virtual ~TPrompts() = default;
  // A yes/no question; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // A plain message with an OK button.
  virtual void Message(const std::string& text) = 0;
};

}  // namespace selection
