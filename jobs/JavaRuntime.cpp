#include "jobs/JavaRuntime.h"

#include <cstdio>

#include "jobs/ParseScript.h"
#include "jobs/ParserInterface.h"
#include "jobs/ParserOptions.h"
#include "platform/platform.h"

namespace jobs {

std::string OwnJava(const std::string& programFolder) {
  const char separator = platform::PathSeparator();
  return programFolder + std::string(kOwnJavaRuntime) + separator + "bin" + separator +
         std::string(kJavaLauncher) + (NativeDialect().Batch ? ".exe" : "");
}

std::string JavaLauncher(const std::string& programFolder) {
  if (platform::OnSearchPath(kJavaLauncher)) return std::string(kJavaLauncher);
  const std::string own = OwnJava(programFolder);
  std::FILE* file = platform::OpenFile(own, "rb");
  if (!file) return std::string(kJavaLauncher);
  std::fclose(file);
  return own;
}

std::string HeapProblem(const std::string& java, int heapMegabytes, const std::string& folder) {
  // "-version" starts the virtual machine, heap and all, and nothing else: a Java that cannot
  // reserve the heap fails it, and one that starts with a small heap shows that the heap was the
  // reason. Its own default heap would not show it: that is a share of the machine's memory.
  const auto starts = [&](int megabytes) {
    TParserChoices choices;
    choices.HeapMegabytes = megabytes;
    const platform::TCapturedRun run =
        platform::RunCaptured({java, TParserOptions({}, choices).HeapOption(), "-version"}, folder);
    return run.Started && run.ExitStatus == 0;
  };
  constexpr int kSmallHeap = 64;
  if (starts(heapMegabytes) || !starts(kSmallHeap)) return {};
  return "The parsing cannot start: Java cannot reserve the " + std::to_string(heapMegabytes) +
         " MB of memory set for the parser (\"Memory\" in Settings). Set less memory there, or "
         "use a 64-bit Java: a 32-bit one reserves at most about 1,200 MB.";
}

}  // namespace jobs
