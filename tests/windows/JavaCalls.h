// The java.exe stand-in: a test that runs it, and what it recorded of each time it was started.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowsFiles.h"

struct TCall {
  std::string folder;
  // As java's launcher reads them, in the ANSI code page, and as java.exe was really given them;
  // both in UTF-8.
  std::vector<std::string> arguments;
  std::vector<std::string> wideArguments;
  std::vector<std::string> opened;  // the texts the entry point opened
};

std::vector<TCall> ReadCalls(const std::string& record);

// The model a start of the parser was given, after its options, and the texts after it.
std::string ModelOf(const TCall& call);
std::vector<std::string> TextsOf(const TCall& call);

// A program folder holding the parser's archive and the program's helper, with the stand-in first
// on the search path and recording its calls into `record` while the test runs.
class TStandInTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TSearchPathFirst java{FromHost(QUILLMARK_JAVA_FOLDER)};
  TWindowsFolder temp;
  std::string program, record;
};
