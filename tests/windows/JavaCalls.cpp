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
    if (line.rfind("folder ", 0) == 0) calls.push_back({line.substr(7), {}, {}, {}});
    if (calls.empty()) continue;
    if (line.rfind("arg ", 0) == 0)
      calls.back().arguments.push_back(Utf8(Wide(line.substr(4), CP_ACP)));
    if (line.rfind("warg ", 0) == 0) calls.back().wideArguments.push_back(line.substr(5));
    if (line.rfind("opened ", 0) == 0) calls.back().opened.push_back(line.substr(7));
  }
  return calls;
}

std::vector<std::string> TextsOf(const TCall& call) {
  return std::vector<std::string>(
      call.arguments.begin() + std::min<std::size_t>(7, call.arguments.size()),
      call.arguments.end());
}

void TStandInTest::SetUp() {
  program = temp.MakeFolder("program") + "\\";
  temp.Write("program\\stanford-parser.jar", "archive");
  record = temp.Path() + "\\calls.txt";
  ::SetEnvironmentVariableA("QUILLMARK_JAVA_RECORD", record.c_str());
}

void TStandInTest::TearDown() { ::SetEnvironmentVariableA("QUILLMARK_JAVA_RECORD", nullptr); }
