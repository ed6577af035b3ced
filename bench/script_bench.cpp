// How fast the parse script for 100,000 checked texts is built and written, in both modes,
// against writing as many bytes; and how many bytes each text costs besides its own paths.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Corpus.h"
#include "jobs/ParseScript.h"
#include "record/ResultNames.h"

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

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The time is the build and write; `ratio` is that against writing the same number of bytes in
// one go, measured in the same iteration.
void BM_BuildAndWriteScript(benchmark::State& state, bool oneFile) {
  const jobs::TScriptDialect& dialect = jobs::NativeDialect();
  const std::vector<std::string>& paths = TextPaths();
  const bench::TScratchFile script(dialect.ScriptName, "");
  std::string sameBytes;
  double built = 0, written = 0;
  for (auto _ : state) {
    const double seconds = bench::SecondsTaken([&] {
      jobs::TScriptFile file(script.Path());
      const record::TResultNames results({paths.begin(), paths.end()}, dialect.PathSeparator);
      jobs::TParseScript builder(dialect, "/opt/stanford-parser/englishPCFG.ser.gz",
                                 jobs::TParserOptions(), oneFile, "/opt/quillmark/",
                                 "/opt/quillmark/quillmark-texts.jar",
                                 "/run/user/1000/quillmark-AbC123/status", file, results);
      for (const std::string& path : paths) builder.AddText(path);
      if (oneFile) builder.AddCombinedCommand("/tmp/quillmark-bench-combined");
      builder.Finish();
      file.Close();
    });
    sameBytes.resize(std::filesystem::file_size(script.Path()), 'x');
    written += bench::SecondsTaken([&] { WriteBytes(script.Path(), sameBytes); });
    built += seconds;
    state.SetIterationTime(seconds);
  }
  std::size_t pathBytes = 0;
  for (const std::string& path : paths) pathBytes += path.size();
  // Per-file mode names each text twice (shown, parsed) and its result once.
  const std::size_t ownBytes = oneFile ? pathBytes : 3 * pathBytes;
  state.counters["ratio_to_writing"] = built / written;
  state.counters["bytes_per_text"] = static_cast<double>(sameBytes.size()) / kTexts;
  state.counters["fixed_bytes_per_text"] =
      static_cast<double>(sameBytes.size() - ownBytes) / kTexts;
}
BENCHMARK_CAPTURE(BM_BuildAndWriteScript, per_file, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAndWriteScript, one_file, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
