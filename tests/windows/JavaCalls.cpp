#include "JavaCalls.h"

#include <algorithm>

#include "WindowsFiles.h"

std::vector<TCall> ReadCalls(const std::string& record) {
  std::vector<TCall> calls;
  const std::string content = ReadWindowsFile(record);
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find('\n', start);
    const std::string line = content.substr(start, end - start);
    start = end == std::string::npos ? content.size() : end + 1;
    // A "folder" line opens a new call. Any other line is added to the latest call, so lines
    // before the first "folder" are dropped and unknown lines such as "end" are skipped.
    if (line.rfind("folder ", 0) == 0) calls.push_back({line.substr(7), {}, {}, {}});
    if (calls.empty()) continue;
    if (line.rfind("arg ", 0) == 0)
      calls.back().arguments.push_back(Utf8(Wide(line.substr(4), CP_ACP)));
    if (line.rfind("warg ", 0) == 0) calls.back().wideArguments.push_back(line.substr(5));
    if (line.rfind("opened ", 0) == 0) calls.back().opened.push_back(line.substr(7));
  }
  return calls;
}

namespace {

// Skips option/value pairs from the first option. For example, with [-mx, -cp, path, class,
// -outputFormat, penn, model, a.txt], the index starts at 4 and moves to 6, the model.
std::size_t ModelIndex(const TCall& call) {
  // After the class (the parser's, after the helper's that runs it), options with their values.
  std::size_t model =
      call.arguments.size() > 3 && call.arguments[3] == "quillmark.WholeOutput" ? 5 : 4;
  while (model + 1 < call.arguments.size() && call.arguments[model].front() == '-') model += 2;
  return model;
}

}  // namespace

std::string ModelOf(const TCall& call) {
  const std::size_t model = ModelIndex(call);
  return model < call.arguments.size() ? call.arguments[model] : "";
}

std::vector<std::string> TextsOf(const TCall& call) {
  const std::size_t model = ModelIndex(call);
  // The index is clamped, so a call with no model or no texts gives an empty list.
  return std::vector<std::string>(
      call.arguments.begin() + std::min(model + 1, call.arguments.size()), call.arguments.end());
}

void TStandInTest::SetUp() {
  program = temp.MakeFolder("program") + "\\";
  temp.Write("program\\stanford-parser.jar", "archive");
  temp.Write("program\\quillmark-texts.jar", "helper");
  record = temp.Path() + "\\calls.txt";
  ::SetEnvironmentVariableA("QUILLMARK_JAVA_RECORD", record.c_str());
}

// Clears the variable so later tests do not append to this test's record.
void TStandInTest::TearDown() { ::SetEnvironmentVariableA("QUILLMARK_JAVA_RECORD", nullptr); }
