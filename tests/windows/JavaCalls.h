// The java.exe stand-in: a test that runs it, and what it recorded of each time it was started.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowsFiles.h"

struct TCall {
  std::string folder;
  std::vector<std::string> arguments;      // as the ANSI code page gives them
  std::vector<std::string> wideArguments;  // what java.exe was really given, in UTF-8
};

std::vector<TCall> ReadCalls(const std::string& record);

// The texts a parser command was given: everything after the model, which follows the options.
std::vector<std::string> TextsOf(const TCall& call);

// A program folder holding the parser's archive, with the stand-in first on the search path and
// recording its calls into `record` while the test runs.
class TStandInTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TSearchPathFirst java{FromHost(QUILLMARK_JAVA_FOLDER)};
  TWindowsFolder temp;
  std::string program, record;
};
