#include "jobs/ParseRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "jobs/ElapsedTime.h"
#include "jobs/JavaNames.h"
#include "jobs/LiveRuns.h"
#include "jobs/ParseScript.h"
#include "jobs/ParserInterface.h"
#include "jobs/RunMessages.h"
#include "jobs/StatusFile.h"
#include "jobs/UnparsedNote.h"
#include "record/FinishedTexts.h"
#include "record/ResultNames.h"
#include "record/RunRecord.h"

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
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file) std::fclose(file);
  return file != nullptr;
}

// A name that would reach the parser changed could be another file's: nothing runs with it.
void RequirePassesUnchanged(std::string_view what, const std::string& path) {
  if (!platform::ScriptPassesUnchanged(path))
    throw std::runtime_error("The parsing cannot start: the name of " + std::string(what) + " \"" +
                             path + "\" holds letters that cannot reach the parser unchanged.");
}

constexpr std::string_view kMoveTheProgram =
    "Move the program, with stanford-parser.jar, to a folder named in plain letters, such as "
    "C:\\Quillmark.";

// A path of the run's own as the script names it: itself, or a short name of it.
std::string ScriptForm(std::string_view what, const std::string& path, std::string_view remedy) {
  std::string form = platform::ScriptPathOf(path);
  if (form.empty())
    throw std::runtime_error("The parsing cannot start: the name of " + std::string(what) + " \"" +
                             path +
                             "\" holds letters that cannot reach the parser unchanged, and it has "
                             "no short name that can. " +
                             std::string(remedy));
  return form;
}

// The texts a script names on its command lines; with one start they go in the list file, which
// takes every name.
void RequireTextsPassUnchanged(const selection::TTextList& list, bool oneFile) {
  constexpr std::size_t kNamed = 3;
  std::vector<std::string_view> refused;
  std::size_t count = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const selection::TTextEntry& entry = list.Entry(i);
    if (!entry.Checked || platform::ScriptPassesUnchanged(entry.Path)) continue;
    if (++count <= kNamed) refused.push_back(entry.Path);
  }
  if (count == 0) return;
  std::string message = "The parsing cannot start: the names of " + std::to_string(count) +
                        " checked texts hold letters that cannot reach the parser unchanged: ";
  for (std::size_t i = 0; i < refused.size(); ++i) message.append(i ? ", " : "").append(refused[i]);
  if (count > kNamed) message += ", ...";
  message += oneFile ? ". Uncheck them, or parse them into one result each with \"Start the "
                       "parser once\"."
                     : ". \"Start the parser once\" parses them.";
  throw std::runtime_error(message);
}

// The program's helper archive as the class path names it: a link to it in the run's folder, or,
// where no link can be made, a copy, as it is small. The archive's own folder may hold the class
// path's separator, or letters that cmd cannot pass on.
std::string HelperOnClassPath(const std::string& archive, const std::string& runFolder) {
  // The batch form needs the helper for every command; the shell's only with one start.
  if (!FileExists(archive))
    throw std::runtime_error(
        "The parsing cannot start: the program's helper \"" + archive +
        "\" is missing. Install Quillmark again" +
        (NativeDialect().Batch ? "." : ", or turn off \"Start the parser once\" in Settings."));
  const std::string named = runFolder + std::string(kHelperArchive);
  if (!platform::MakeLink(archive, named)) {
    std::error_code failed;
    std::filesystem::copy_file(platform::StreamPath(archive), platform::StreamPath(named), failed);
    if (failed)
      throw std::runtime_error("Cannot create file \"" + named + "\". " + failed.message());
  }
  if (named.find(NativeDialect().ClassPathSeparator) != std::string::npos)
    throw std::runtime_error("The parsing cannot start: the name of the program's helper \"" +
                             named + "\" holds \"" + NativeDialect().ClassPathSeparator +
                             "\", which separates the archives Java is given.");
  return named;
}

// Java is given these names as they are: one it would read as another cannot be used.
void RequireJavaReads(const TJavaNames& java, std::string_view what, const std::string& path) {
  if (!java.ReadsBack(path))
    throw std::runtime_error("The parsing cannot start: the name of " + std::string(what) + " \"" +
                             path +
                             "\" holds letters or signs that Java cannot read back unchanged.");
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
  std::size_t Recorded = 0;          // commands whose texts went to the record
  std::vector<bool> FailedCommands;  // by command, as far as the status file has told
  std::size_t FailedSeen = 0;        // of Status.Failed()
};

// The checked texts, counted from 0 in list order, that one command of a worker's script covers:
// `Count` of them from `First`. Per text, the texts are dealt out to the workers in turn; a
// one-file script gives them last to first, several to a command.
struct TCommandTexts {
  int First = 0;
  int Count = 0;
};

class TCommandCoverage {
 public:
  TCommandCoverage(const std::vector<TWorkerScript>& scripts, bool oneFile, int texts)
      : workers_(static_cast<int>(scripts.size())), oneFile_(oneFile) {
    if (!oneFile) return;
    // Where each command's texts end, from the end of the list backwards.
    int end = texts;
    for (const std::size_t count : scripts[0].CommandTexts) {
      ends_.push_back(end);
      end -= static_cast<int>(count);
    }
  }

  // `command` counts from 1, as the status file does.
  TCommandTexts Of(int worker, std::size_t command) const {
    if (!oneFile_) return {worker + static_cast<int>(command - 1) * workers_, 1};
    const int end = ends_[command - 1];
    const int count = end - (command < ends_.size() ? ends_[command] : 0);
    return {end - count, count};
  }

 private:
  int workers_;
  bool oneFile_;
  std::vector<int> ends_;
};

// Writes a script for each worker, the checked texts dealt out to them in turn, and lets go of
// the builders and their texts before anything runs. Nothing when there is nothing to run.
std::vector<TWorkerScript> WriteScripts(const selection::TTextList& list,
                                        const TRunSettings& settings, int workers,
                                        const std::string& folder, TWindowOps& window,
                                        TJavaNames& java, const record::TResultNames& results,
                                        std::optional<std::string>& combinedName) {
  const TScriptDialect& dialect = NativeDialect();
  std::vector<TWorkerScript> scripts;
  std::vector<std::unique_ptr<TScriptFile>> files;
  std::vector<std::unique_ptr<TParseScript>> builders;
  std::vector<std::unique_ptr<TScriptFile>> textLists;
  std::vector<std::unique_ptr<TOneStart>> oneStarts;
  const bool startOnce = settings.StartOnce && !settings.OneFile;
  const int threads = startOnce || settings.OneFile ? std::max(1, settings.Workers) : 1;
  const std::string helper =
      startOnce || dialect.Batch ? HelperOnClassPath(settings.HelperArchive, folder) : "";
  for (int worker = 0; worker < workers; ++worker) {
    const std::string status = folder + WorkerFileName("status", worker, workers);
    files.push_back(std::make_unique<TScriptFile>(
        folder + WorkerFileName(dialect.ScriptName, worker, workers)));
    if (startOnce) {
      const std::string texts = folder + WorkerFileName("texts", worker, workers);
      textLists.push_back(std::make_unique<TScriptFile>(texts, false));
      oneStarts.push_back(std::make_unique<TOneStart>(TOneStart{texts, *textLists.back()}));
    }
    builders.push_back(std::make_unique<TParseScript>(
        dialect, settings.ModelPath, settings.Parser, settings.OneFile, settings.ArchiveFolder,
        helper, status, *files.back(), results, startOnce ? oneStarts.back().get() : nullptr,
        threads, &java));
    scripts.push_back({{}, 0, {}, TStatusFile(status), 0, {}, 0});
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
    if (startOnce) textLists[worker]->Close();
    scripts[worker].CommandLine = ScriptCommandLine(dialect, files[worker]->Path());
    scripts[worker].Commands = builders[worker]->Commands();
    scripts[worker].CommandTexts = builders[worker]->CommandTexts();
  }
  return scripts;
}

// The checked texts the failed commands were given, in list order. With one start, a text the
// entry point never reported done failed too: it ends early only when it cannot go on.
std::vector<int> FailedTexts(const std::vector<TWorkerScript>& scripts,
                             const TCommandCoverage& coverage, bool unreportedFailed) {
  std::vector<int> failed;
  const auto add = [&](int worker, std::size_t command) {
    const TCommandTexts texts = coverage.Of(worker, command);
    for (int i = 0; i < texts.Count; ++i) failed.push_back(texts.First + i);
  };
  for (std::size_t worker = 0; worker < scripts.size(); ++worker) {
    const TWorkerScript& script = scripts[worker];
    for (const std::uint32_t command : script.Status.Failed())
      if (command != 0 && command <= script.Commands) add(static_cast<int>(worker), command);
    if (unreportedFailed)
      for (std::size_t command = script.Status.Done() + 1; command <= script.Commands; ++command)
        add(static_cast<int>(worker), command);
  }
  std::sort(failed.begin(), failed.end());
  failed.erase(std::unique(failed.begin(), failed.end()), failed.end());
  return failed;
}

// The checked texts, in list order, each with the result that the run gives it.
std::vector<record::TRunText> RunTexts(const selection::TTextList& list,
                                       const record::TResultNames& results) {
  std::vector<record::TRunText> texts;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Entry(i).Checked)
      texts.push_back({list.Entry(i).Path, results.Of(list.Entry(i).Path)});
  return texts;
}

// The checked texts, counted from 0 in list order, that the scripts have finished without failure
// since the last call. A script reports a failure before the command's "done".
std::vector<int> NewlyFinished(std::vector<TWorkerScript>& scripts,
                               const TCommandCoverage& coverage) {
  std::vector<int> finished;
  for (std::size_t worker = 0; worker < scripts.size(); ++worker) {
    TWorkerScript& script = scripts[worker];
    const std::vector<std::uint32_t>& failed = script.Status.Failed();
    script.FailedCommands.resize(script.Commands + 1);
    for (; script.FailedSeen < failed.size(); ++script.FailedSeen)
      if (failed[script.FailedSeen] <= script.Commands)
        script.FailedCommands[failed[script.FailedSeen]] = true;
    const std::size_t done = std::min(script.Status.Done(), script.Commands);
    for (; script.Recorded < done; ++script.Recorded)
      if (!script.FailedCommands[script.Recorded + 1])
        finished.push_back(coverage.Of(static_cast<int>(worker), script.Recorded + 1).First);
  }
  return finished;
}

// Removes the results that the stopped scripts were writing, and names them.
std::vector<std::string> RemoveHalfWritten(const std::vector<TWorkerScript>& scripts,
                                           const TCommandCoverage& coverage,
                                           record::TRunRecord& run) {
  std::vector<std::string> removed;
  for (std::size_t worker = 0; worker < scripts.size(); ++worker) {
    const std::size_t stopped = scripts[worker].Status.Done() + 1;
    if (stopped > scripts[worker].Commands) continue;
    const int text = coverage.Of(static_cast<int>(worker), stopped).First;
    if (run.RemoveHalfWritten(text)) removed.push_back(run.ResultOf(text));
  }
  return removed;
}

std::string FailureMessageFor(const selection::TTextList& list, const std::vector<int>& failed,
                              int texts, std::uint32_t exitStatus) {
  std::vector<std::string> named;
  for (int i = 0, ordinal = 0;
       i < list.Count() && named.size() < std::min(kNamedFailures, failed.size()); ++i) {
    if (!list.Entry(i).Checked) continue;
    if (ordinal++ == failed[named.size()]) named.push_back(list.Entry(i).Path);
  }
  return jobs::FailureMessage(failed.size(), texts, named, exitStatus);
}

// What a run that went well wrote: each checked text's result, named as the script named it, or
// the one combined result.
std::vector<TRunResult> RunResults(const selection::TTextList& list,
                                   const record::TResultNames& names,
                                   const std::optional<std::string>& combinedName,
                                   const std::string& encoding) {
  if (combinedName) return {{{}, CombinedResultPath(*combinedName), encoding}};
  std::vector<TRunResult> results;
  for (record::TRunText& text : RunTexts(list, names))
    results.push_back({std::string(text.Text), std::move(text.Result), encoding});
  return results;
}

}  // namespace

std::string ArchiveFolder(const std::string& programFolder) {
  if (FileExists(programFolder + std::string(kParserArchive))) return programFolder;
  const std::string userData = platform::UserDataFolder();
  if (FileExists(userData + std::string(kParserArchive))) return userData;
  return programFolder;
}

std::string HelperArchive(const std::string& programFolder) {
  const std::string beside = programFolder + std::string(kHelperArchive);
  if (FileExists(beside)) return beside;
  const char separator = NativeDialect().PathSeparator;
  // The folder above a folder, both ending with the separator.
  const auto parent = [separator](std::string_view folder) {
    if (folder.empty()) return folder;
    const std::size_t last =
        platform::LastSeparator(folder.substr(0, folder.size() - 1), separator);
    return last == std::string_view::npos ? std::string_view() : folder.substr(0, last + 1);
  };
  return std::string(parent(parent(programFolder))) + "share" + separator + "quillmark" +
         separator + std::string(kHelperArchive);
}

int ParsersAtATime(bool oneFile, bool startOnce, int workers) {
  return oneFile || startOnce ? 1 : std::max(1, workers);
}

bool EjmlThere(const std::string& archiveFolder) {
  return FileExists(archiveFolder + std::string(kEjmlArchive));
}

std::string MemoryWarning(int workers, int heapMegabytes, std::uint64_t physicalMemory) {
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  const std::uint64_t wanted =
      static_cast<std::uint64_t>(workers) * static_cast<std::uint64_t>(heapMegabytes) * kMegabyte;
  if (physicalMemory == 0 || wanted <= physicalMemory) return {};
  return std::to_string(workers) + " texts at a time may take " + std::to_string(workers) + " x " +
         std::to_string(heapMegabytes) + " MB of memory; this machine has " +
         std::to_string(physicalMemory / kMegabyte) + " MB.";
}

void ParseRun(selection::TTextList& list, const TRunSettings& settings, TWindowOps& window,
              const TRunner& runner) {
  const std::uint32_t startTicks = platform::TickCount();
  const int texts = list.CountChecked();
  if (texts == 0) return;
  const TScriptDialect& dialect = NativeDialect();
  const int workers =
      std::min(ParsersAtATime(settings.OneFile, settings.StartOnce, settings.Workers), texts);
  const bool startOnce = settings.StartOnce && !settings.OneFile;
  if (!startOnce) RequireTextsPassUnchanged(list, settings.OneFile);
  // The script's own paths: each must reach cmd and java unchanged, if need be by a short name.
  TRunSettings run = settings;
  run.ModelPath =
      ScriptForm("the model", settings.ModelPath, "Move it to a folder named in plain letters.");
  run.ArchiveFolder = ScriptForm("the parser's folder", settings.ArchiveFolder, kMoveTheProgram);
  // Java finds the rest of its runtime by its own folder's name in the ANSI code page, whatever
  // name it was started by: a short name does not help it.
  if (settings.Parser.Java() != kJavaLauncher &&
      !platform::ScriptPassesUnchanged(settings.Parser.Java()))
    throw std::runtime_error(
        "The parsing cannot start: Quillmark's own Java \"" + settings.Parser.Java() +
        "\" cannot run from a folder whose name holds letters outside the "
        "system's code page. Install Java with java on the search path, or move "
        "the program, with stanford-parser.jar, to a folder named in plain "
        "letters, such as C:\\Quillmark.");
  if (settings.Parser.NeedsEjml() && !EjmlThere(settings.ArchiveFolder))
    throw std::runtime_error("The parsing cannot start: the model needs the matrix library " +
                             std::string(kEjmlArchive) + ", which is not beside " +
                             std::string(kParserArchive) + " in \"" + settings.ArchiveFolder +
                             "\".");
  // A folder of the run's own: two runs never share a script, and the program's folder may be
  // read-only.
  std::string privateFolder;
  try {
    privateFolder = platform::MakePrivateFolder();
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("Cannot create file \"" + std::string(dialect.ScriptName) + "\". " +
                             error.what());
  }
  const TScopeExit removeFolder([&] { platform::RemoveFolder(privateFolder); });
  const std::string folder =
      ScriptForm("the run's folder", privateFolder,
                 "Set TEMP to a folder named in plain letters, such as C:\\Temp.");
  TJavaNames java(platform::JavaLocale(), folder);
  RequireJavaReads(java, "the model", run.ModelPath);
  RequireJavaReads(java, "the run's folder", folder);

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
  // Named from every listed text, so that a text has the same result whichever texts are ticked.
  const record::TResultNames results(list, dialect.PathSeparator);
  std::vector<TWorkerScript> scripts =
      WriteScripts(list, run, workers, folder, window, java, results, combinedName);
  if (scripts.empty()) return;

  std::vector<std::string> commandLines;
  for (const TWorkerScript& script : scripts) commandLines.push_back(script.CommandLine);
  const TCommandCoverage coverage(scripts, settings.OneFile, texts);
  // Per-file results go to the record of finished texts as each text ends.
  // `finished` comes after `live` so that it ends first: its thread may still be writing the run's
  // note.
  std::optional<TLiveRun> live;
  std::optional<record::TRunRecord> finished;
  if (!settings.OneFile) {
    // What runs whose program died had finished goes in first: it is older than this run.
    RecordEndedRuns(record::JournalPath());
    std::vector<std::string> statusFiles;
    for (int worker = 0; worker < workers; ++worker)
      statusFiles.push_back(folder + WorkerFileName("status", worker, workers));
    try {
      live.emplace(privateFolder, statusFiles);
    } catch (const std::runtime_error&) {
      // The record is still written as the texts end; only a crash of the program loses it.
    }
    finished.emplace(record::JournalPath(), RunTexts(list, results));
    finished->Begin(live ? live->TextsNote() : std::string());
  }
  const auto textsDone = [&] {
    int done = 0;
    for (TWorkerScript& script : scripts) script.Status.Poll();
    if (finished) {
      std::vector<int> ended = NewlyFinished(scripts, coverage);
      finished->Finished(live ? live->NotWrittenByOthers(ended, *finished) : ended);
    }
    for (std::size_t worker = 0; worker < scripts.size(); ++worker) {
      TWorkerScript& script = scripts[worker];
      const std::size_t commands = std::min(script.Status.Done(), script.Commands);
      for (std::size_t command = 1; command <= commands; ++command)
        done += coverage.Of(static_cast<int>(worker), command).Count;
    }
    return done;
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
  textsDone();
  std::string note;
  if (finished) {
    const std::vector<std::string> removed = outcome.Stopped
                                                 ? RemoveHalfWritten(scripts, coverage, *finished)
                                                 : std::vector<std::string>();
    note = UnparsedNote(texts - finished->FinishedCount(), texts, removed, finished->Problem());
  }
  if (outcome.Stopped) {
    window.ShowMessage("The parsing was stopped." + note);
    return;
  }
  const std::vector<int> failed = FailedTexts(scripts, coverage, startOnce);
  if (outcome.ExitStatus != 0 || !failed.empty()) {
    window.ShowMessage(FailureMessageFor(list, failed, texts, outcome.ExitStatus) + note);
    return;
  }
  window.ShowMessage(DoneMessage(settings.SelectedCount, ElapsedSeconds(startTicks, endTicks)) +
                     note);
  window.OpenFolder(combinedName
                        ? combinedName->substr(
                              0, platform::LastSeparator(*combinedName, dialect.PathSeparator) + 1)
                        : list.CurrentFolder());
  window.OfferResults(RunResults(list, results, combinedName, settings.Parser.ResultEncoding()));
}

}  // namespace jobs
