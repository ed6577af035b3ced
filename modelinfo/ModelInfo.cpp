#include "modelinfo/ModelInfo.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "jobs/JavaNames.h"
#include "modelinfo/ModelCache.h"

namespace modelinfo {

std::vector<std::string> QuestionCommand(const TModelQuestion& question) {
  return {question.Java,
          jobs::TParserOptions().HeapOption(),
          std::string(jobs::kClassPathOption),
          question.HelperArchive,
          std::string(jobs::kModelInfoClass),
          question.ArchiveFolder + std::string(jobs::kParserArchive),
          question.ArchiveFolder + std::string(jobs::kEjmlArchive),
          question.ModelPath};
}

TModelInfo ReadAnswer(const platform::TCapturedRun& run) {
  TModelInfo info;
  if (!run.Started) {
    info.Problem = "Java could not be started";
    return info;
  }
  bool language = false, typed = false, encoding = false, ejml = false;
  std::string_view rest = run.Output;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(rest.size(), end + 1));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, blank), value = line.substr(blank + 1);
    if (name == "language") {
      info.Traits.Language = value;
      language = true;
    } else if (name == "typed-dependencies") {
      info.Traits.TypedDependencies = value == "yes";
      typed = true;
    } else if (name == "encoding") {
      info.Traits.Encoding = value;
      encoding = true;
    } else if (name == "needs-ejml") {
      info.Traits.NeedsEjml = value == "yes";
      ejml = true;
    } else if (name == "problem") {
      info.Problem = value;
    }
  }
  info.Known = run.ExitStatus == 0 && language && typed && encoding && ejml;
  if (info.Known) return info;
  // Only what the model lacked stays: a run then says so before it starts.
  const bool needsEjml = info.Traits.NeedsEjml;
  info.Traits = {};
  info.Traits.NeedsEjml = needsEjml;
  if (info.Problem.empty())
    info.Problem = "the model could not be asked (exit status " +
                   std::to_string(static_cast<std::int32_t>(run.ExitStatus)) + ")";
  return info;
}

std::optional<TModelInfo> Remembered(const std::string& cachePath, const std::string& modelPath) {
  const std::optional<platform::TFileStamp> stamp = platform::FileStamp(modelPath);
  if (!stamp) return std::nullopt;
  const std::optional<jobs::TModelTraits> traits = FindTraits(cachePath, modelPath, *stamp);
  if (!traits) return std::nullopt;
  return TModelInfo{true, *traits, {}};
}

TModelInfo AskModel(const TModelQuestion& question, const std::string& cachePath) {
  const std::optional<platform::TFileStamp> stamp = platform::FileStamp(question.ModelPath);
  if (!stamp) return {false, {}, "the model file cannot be read"};
  if (const auto traits = FindTraits(cachePath, question.ModelPath, *stamp))
    return {true, *traits, {}};
  // Java reaches the files by the names it decodes, in the locale the parser's runs get: a name it
  // would read as another is not asked about, as the answer could be another model's.
  const jobs::TJavaNames java(platform::JavaLocale(), {});
  for (const std::string& path :
       {question.ModelPath, question.HelperArchive, question.ArchiveFolder}) {
    if (!java.ReadsBack(path)) return {false, {}, "its name cannot reach Java unchanged"};
  }
  std::vector<std::string> command = QuestionCommand(question);
  if (!java.Locale().empty()) command.insert(command.begin(), {"env", "LC_ALL=" + java.Locale()});
  // From the parser's folder, as every other start of the parser.
  TModelInfo info = ReadAnswer(platform::RunCaptured(command, question.ArchiveFolder));
  // A model that changed while it was asked is asked again next time.
  const std::optional<platform::TFileStamp> after = platform::FileStamp(question.ModelPath);
  if (info.Known && after && *after == *stamp)
    StoreTraits(cachePath, question.ModelPath, *stamp, info.Traits);
  return info;
}

}  // namespace modelinfo
