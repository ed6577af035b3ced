// Prompts that answer from a script and remember what they were asked.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "selection/Prompts.h"

class TFakePrompts : public selection::TPrompts {
 public:
  std::deque<bool> answers;            // for Confirm, in order; an empty queue answers No
  std::vector<std::string> questions;  // what Confirm asked
  std::deque<bool> silences;           // for NameMessage, in order: true asks for no more
  std::vector<std::string> messages;   // what NameMessage showed

  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool NameMessage(const std::string& text) override {
    messages.push_back(text);
    if (silences.empty()) return true;
    const bool silence = silences.front();
    silences.pop_front();
    return !silence;
  }
};
