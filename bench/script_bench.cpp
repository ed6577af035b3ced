// How fast the parse script for 100,000 checked texts is built and written, in both modes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Corpus.h"
#include "jobs/ParseScript.h"

namespace {

constexpr int kTexts = 100'000;

// Corpus-shaped paths taken from every folder in turn; the files themselves are not needed.
const std::vector<std::string>& TextPaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> built;
    built.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i)
      built.push_back(bench::CorpusPath(i % bench::kCorpusFolders, i / bench::kCorpusFolders));
    return built;
  }();
  return paths;
}

void BM_BuildAndWriteScript(benchmark::State& state, bool oneFile) {
  const jobs::TScriptDialect& dialect = jobs::NativeDialect();
  const std::vector<std::string>& paths = TextPaths();
  const bench::TScratchFile script(dialect.ScriptName, "");
  for (auto _ : state) {
    jobs::TParseScript builder(dialect, "/opt/stanford-parser/englishPCFG.ser.gz", oneFile,
                               "/opt/quillmark/");
    for (const std::string& path : paths) builder.AddText(path);
    if (oneFile) builder.AddCombinedCommand("/tmp/quillmark-bench-combined");
    jobs::WriteScript(script.Path(), std::move(builder).Finish());
  }
  state.counters["script_bytes"] = static_cast<double>(std::filesystem::file_size(script.Path()));
}
BENCHMARK_CAPTURE(BM_BuildAndWriteScript, per_file, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAndWriteScript, one_file, true)->Unit(benchmark::kMillisecond);

}  // namespace
