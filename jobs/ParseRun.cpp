#include "jobs/ParseRun.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "jobs/ElapsedTime.h"
#include "jobs/ParseScript.h"
#include "jobs/ParserInterface.h"
#include "jobs/StatusFile.h"

namespace jobs {
namespace {

class TScopeExit {
 public:
  explicit TScopeExit(std::function<void()> action) : action_(std::move(action)) {}
  ~TScopeExit() { action_(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  std::function<void()> action_;
};

bool FileExists(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file) std::fclose(file);
  return file != nullptr;
}

// A name that would reach the parser changed could be another file's: nothing runs with it.
void RequirePassesUnchanged(std::string_view what, const std::string& path) {
  if (!platform::ScriptPassesUnchanged(path))
    throw std::runtime_error("The parsing cannot start: the name of " + std::string(what) + " \"" +
                             path + "\" holds letters that cannot reach the parser unchanged.");
}

// "result.sh" for a lone worker, "result-2.sh" for the second of several.
std::string WorkerFileName(std::string_view name, int worker, int workers) {
  if (workers == 1) return std::string(name);
  const auto dot = std::min(name.rfind('.'), name.size());
  return std::string(name.substr(0, dot)) + "-" + std::to_string(worker + 1) +
         std::string(name.substr(dot));
}

// One script of a run, with what it reports while it runs.
struct TWorkerScript {
  std::string CommandLine;
  std::size_t Commands = 0;
  std::vector<std::size_t> CommandTexts;  // one-file mode
  TStatusFile Status;
};

// Writes a script for each worker, the checked texts dealt out to them in turn, and lets go of
// the builders and their texts before anything runs. Nothing when there is nothing to run.
std::vector<TWorkerScript> WriteScripts(const selection::TTextList& list,
                                        const TRunSettings& settings, int workers,
                                        const std::string& folder, TWindowOps& window,
                                        std::optional<std::string>& combinedName) {
  const TScriptDialect& dialect = NativeDialect();
  std::vector<TWorkerScript> scripts;
  std::vector<std::unique_ptr<TScriptFile>> files;
  std::vector<std::unique_ptr<TParseScript>> builders;
  TResultPaths results(dialect.PathSeparator);
  for (int worker = 0; worker < workers; ++worker) {
    const std::string status = folder + WorkerFileName("status", worker, workers);
    files.push_back(std::make_unique<TScriptFile>(
        folder + WorkerFileName(dialect.ScriptName, worker, workers)));
    builders.push_back(std::make_unique<TParseScript>(dialect, settings.ModelPath, settings.OneFile,
                                                      settings.ArchiveFolder, status, *files.back(),
                                                      results));
    scripts.push_back({{}, 0, {}, TStatusFile(status)});
  }
  for (int i = 0, ordinal = 0; i < list.Count(); ++i) {
    if (!list.Entry(i).Checked) continue;
    window.SelectEntry(i);
    window.StepProgress();
    builders[static_cast<std::size_t>(ordinal++ % workers)]->AddText(list.Entry(i).Path);
  }
  if (settings.OneFile) {
    combinedName = window.AskCombinedName(list.CurrentFolder());
    if (combinedName) {
      RequirePassesUnchanged("the result", *combinedName);
      builders[0]->AddCombinedCommand(*combinedName);
    }
  }
  for (std::size_t worker = 0; worker < builders.size(); ++worker) {
    if (!builders[worker]->Finish()) return {};
    files[worker]->Close();
    scripts[worker].CommandLine = ScriptCommandLine(dialect, files[worker]->Path());
    scripts[worker].Commands = builders[worker]->Commands();
    scripts[worker].CommandTexts = builders[worker]->CommandTexts();
  }
  return scripts;
}

// The checked texts the failed commands were given, in list order. The texts are dealt out to
// the workers in turn; a one-file script gives them last to first.
std::vector<int> FailedTexts(const std::vector<TWorkerScript>& scripts, bool oneFile, int texts) {
  std::vector<int> failed;
  const int workers = static_cast<int>(scripts.size());
  for (int worker = 0; worker < workers; ++worker) {
    const TWorkerScript& script = scripts[static_cast<std::size_t>(worker)];
    for (const std::uint32_t command : script.Status.Failed()) {
      if (command == 0 || command > script.Commands) continue;
      if (!oneFile) {
        failed.push_back(worker + static_cast<int>(command - 1) * workers);
        continue;
      }
      int end = texts;
      for (std::uint32_t c = 1; c < command; ++c)
        end -= static_cast<int>(script.CommandTexts[c - 1]);
      for (int text = end - static_cast<int>(script.CommandTexts[command - 1]); text < end; ++text)
        failed.push_back(text);
    }
  }
  std::sort(failed.begin(), failed.end());
  failed.erase(std::unique(failed.begin(), failed.end()), failed.end());
  return failed;
}

std::string FailureMessage(const selection::TTextList& list, const std::vector<int>& failed,
                           int texts, std::uint32_t exitStatus) {
  const std::string status = std::to_string(static_cast<std::int32_t>(exitStatus));
  if (failed.empty()) return "The parsing failed with exit status " + status + ".";
  constexpr std::size_t kNamed = 3;
  std::string message = "The parsing failed for " + std::to_string(failed.size()) + " of " +
                        std::to_string(texts) + " texts: ";
  std::size_t named = 0;
  for (int i = 0, ordinal = 0; i < list.Count() && named < std::min(kNamed, failed.size()); ++i) {
    if (!list.Entry(i).Checked) continue;
    if (ordinal++ != failed[named]) continue;
    message += (named++ ? ", " : "") + list.Entry(i).Path;
  }
  if (failed.size() > kNamed) message += ", ...";
  return message + " (exit status " + status + ").";
}

}  // namespace

std::string ArchiveFolder(const std::string& programFolder) {
  if (FileExists(programFolder + std::string(kParserArchive))) return programFolder;
  const std::string userData = platform::UserDataFolder();
  if (FileExists(userData + std::string(kParserArchive))) return userData;
  return programFolder;
}

std::string MemoryWarning(int workers, std::uint64_t physicalMemory) {
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  const std::uint64_t wanted = static_cast<std::uint64_t>(workers) * kHeapMegabytes * kMegabyte;
  if (physicalMemory == 0 || wanted <= physicalMemory) return {};
  return std::to_string(workers) + " texts at a time may take " + std::to_string(workers) + " x " +
         std::to_string(kHeapMegabytes) + " MB of memory; this machine has " +
         std::to_string(physicalMemory / kMegabyte) + " MB.";
}

void ParseRun(selection::TTextList& list, const TRunSettings& settings, TWindowOps& window,
              const TRunner& runner) {
  const std::uint32_t startTicks = platform::TickCount();
  const int texts = list.CountChecked();
  if (texts == 0) return;
  const TScriptDialect& dialect = NativeDialect();
  const int workers = settings.OneFile ? 1 : std::clamp(settings.Workers, 1, texts);
  RequirePassesUnchanged("the model", settings.ModelPath);
  RequirePassesUnchanged("the parser's folder", settings.ArchiveFolder);
  // A folder of the run's own: two runs never share a script, and the program's folder may be
  // read-only.
  std::string folder;
  try {
    folder = platform::MakePrivateFolder();
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("Cannot create file \"" + std::string(dialect.ScriptName) + "\". " +
                             error.what());
  }
  const TScopeExit removeFolder([&] { platform::RemoveFolder(folder); });
  RequirePassesUnchanged("the run's folder", folder);

  window.ShowProgress(true);
  window.SetProgressMaximum(settings.SelectedCount);
  window.SetProgressPosition(0);
  window.SetWindowEnabled(false);
  const TScopeExit cleanUp([&] {
    // The busy timer stops here too, so that a failed run leaves nothing ticking.
    window.StopBusyTimer();
    window.ShowProgress(false);
    window.SetWindowEnabled(true);
  });

  std::optional<std::string> combinedName;
  std::vector<TWorkerScript> scripts =
      WriteScripts(list, settings, workers, folder, window, combinedName);
  if (scripts.empty()) return;

  std::vector<std::string> commandLines;
  for (const TWorkerScript& script : scripts) commandLines.push_back(script.CommandLine);
  const auto textsDone = [&] {
    std::size_t done = 0;
    for (TWorkerScript& script : scripts) {
      script.Status.Poll();
      const std::size_t commands = std::min(script.Status.Done(), script.Commands);
      if (!settings.OneFile) done += commands;
      for (std::size_t c = 0; settings.OneFile && c < commands; ++c) done += script.CommandTexts[c];
    }
    return static_cast<int>(done);
  };
  // A lone command says nothing until it ends: the bar then only shows that it runs.
  const bool countable = !settings.OneFile || scripts[0].Commands > 1;
  const std::uint32_t scriptTicks = platform::TickCount();
  window.SetProgressMaximum(countable ? texts : 100);
  window.SetProgressPosition(0);
  window.StartBusyTimer(countable ? std::function<TProgress()>([&] {
    const int done = textsDone();
    const std::uint32_t now = platform::TickCount();
    const double running = ElapsedSeconds(scriptTicks, now);
    return TProgress{done, texts, ElapsedSeconds(startTicks, now),
                     done > 0 ? running / done * (texts - done) : -1};
  })
                                  : nullptr);

  const std::string title = folder + WorkerFileName(dialect.ScriptName, 0, workers);
  const platform::TRunOutcome outcome = runner(commandLines, 1, window.Console(title));
  const std::uint32_t endTicks = platform::TickCount();
  window.StopBusyTimer();
  window.ShowProgress(false);
  if (outcome.Stopped) {
    window.ShowMessage("The parsing was stopped.");
    return;
  }
  textsDone();
  const std::vector<int> failed = FailedTexts(scripts, settings.OneFile, texts);
  if (outcome.ExitStatus != 0 || !failed.empty()) {
    window.ShowMessage(FailureMessage(list, failed, texts, outcome.ExitStatus));
    return;
  }
  window.ShowMessage(
      std::to_string(settings.SelectedCount) + " file(s), " +
      FormatSeconds(ElapsedSeconds(startTicks, endTicks), platform::DecimalSeparator()) +
      " second(s)!");
  window.OpenFolder(combinedName
                        ? combinedName->substr(
                              0, platform::LastSeparator(*combinedName, dialect.PathSeparator) + 1)
                        : list.CurrentFolder());
}

}  // namespace jobs
