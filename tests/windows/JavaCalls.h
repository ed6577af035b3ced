// What the java.exe stand-in recorded of each time it was started.
#pragma once

#include <string>
#include <vector>

struct TCall {
  std::string folder;
  std::vector<std::string> arguments;      // as the ANSI code page gives them
  std::vector<std::string> wideArguments;  // what java.exe was really given, in UTF-8
};

std::vector<TCall> ReadCalls(const std::string& record);

// The texts a parser command was given: everything after the model.
std::vector<std::string> TextsOf(const TCall& call);
