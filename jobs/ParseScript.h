// The script that drives the parser over the checked texts, in the language of the system's
// command interpreter.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/JavaNames.h"
#include "jobs/ParserOptions.h"
#include "record/ResultNames.h"

namespace jobs {

struct TScriptDialect {
  std::string_view ScriptName;  // "result.bat", "result.sh"
  std::string_view LineEnd;     // "\r\n", "\n"
  char PathSeparator;           // '\\', '/'
  char ClassPathSeparator;      // ';', ':'
  std::size_t MaxLineLength;    // longest command line the interpreter is sure to take
  bool Batch;                   // cmd's batch language rather than the POSIX shell's
};

extern const TScriptDialect kBatchDialect;
extern const TScriptDialect kShellDialect;

// The dialect of this system's command interpreter.
const TScriptDialect& NativeDialect();

// One argument as the dialect writes it, quoted so that no character of it changes the command.
std::string QuoteArgument(const TScriptDialect& dialect, std::string_view argument);

// The command line that runs a script file with the system's command interpreter.
std::string ScriptCommandLine(const TScriptDialect& dialect, const std::string& scriptPath);

// Where a script goes as it is built.
class TScriptSink {
 public:
  virtual ~TScriptSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// The script's file, created at the first write and replacing any file of that name, so that a
// script with nothing to run never reaches the disk.
class TScriptFile : public TScriptSink {
 public:
  // A file the command interpreter reads is written in its code page; another keeps the bytes.
  explicit TScriptFile(std::string path, bool forInterpreter = true);
  ~TScriptFile() override;
  TScriptFile(const TScriptFile&) = delete;
  TScriptFile& operator=(const TScriptFile&) = delete;

  // Both throw std::runtime_error("Cannot create file \"<path>\". <reason>") on failure.
  void Write(std::string_view bytes) override;
  void Close();

  const std::string& Path() const { return path_; }

 private:
  [[noreturn]] void Fail(int error) const;

  std::string path_;
  bool forInterpreter_;
  std::FILE* file_ = nullptr;
  std::string recoded_;  // the bytes cmd reads, on Windows
};

// Per-file mode with one start of the parser for all the texts: the texts and their results go
// to a list, and the script starts the program's own entry point over it, again after a Java that
// died in the middle of a text, as long as each start gets further.
struct TOneStart {
  std::string TextsPath;  // the list: text and result, each ended by a NUL byte
  TScriptSink& Texts;     // where the list is written
};

// The file the parser writes one combined result into, for the name the save dialog confirmed.
std::string CombinedResultPath(const std::string& confirmedName);

// Writes the lines for the checked texts to a sink as they come, each parser command with the
// model's `options`. Each command reports to the
// status file when it is done, and first whether it failed: one line "done <n>" or "failed <n>",
// n counting the script's commands from 1; with one start, n counts the texts. The results of
// one text each are named by `results`, which the scripts of one run share. `helperArchive`, the
// program's own Java archive as a full path, holds the entry point for one start, and in the batch
// form what fails a command whose output did not reach its result whole. Above 1, `threads` has
// a start of the parser parse that many sentences of a text at once, which leaves its output as
// it is; it is for the commands that give the parser many texts, so it takes one-file mode or
// one start. With `java`, Java is started in the locale it names and given each text and result
// by a name it reads back (see TJavaNames). A command fails too when its result could not be
// written whole.
class TParseScript {
 public:
  // Throws std::invalid_argument for one start in one-file mode, threads for one start a text, or
  // no helper archive where it is needed.
  TParseScript(const TScriptDialect& dialect, const std::string& modelPath,
               const TParserOptions& options, bool oneFile, const std::string& archiveFolder,
               const std::string& helperArchive, const std::string& statusPath, TScriptSink& sink,
               const record::TResultNames& results, const TOneStart* oneStart = nullptr,
               int threads = 1, TJavaNames* java = nullptr);

  // Called for each checked text in list order, each one that `results` was given. The path is kept
  // by reference, so it must outlive the script.
  void AddText(std::string_view path);
  // One-file mode only: the texts so far, last to first, into `name` + ".tag".
  void AddCombinedCommand(const std::string& name);
  // Ends the script and lets go of the texts. Whether it holds a command; when it does not,
  // nothing was written.
  bool Finish();

  std::size_t Commands() const { return commands_; }
  // One-file mode: how many texts each command takes, in the script's order.
  const std::vector<std::size_t>& CommandTexts() const { return commandTexts_; }

 private:
  void Put(std::string_view bytes);
  void Flush(std::size_t atLeast);
  void EndLine();
  void AppendQuoted(std::string_view argument);
  // A command's line is begun with the fixed start and ended with its report to the status file.
  void BeginCommand(std::string_view shownName);
  // The command's output goes to `target`; in the shell form through a writer, whose failure
  // fails the command as the parser's does.
  void PutOutput(std::string_view quotedTarget, bool append);
  void EndCommand(std::size_t texts);
  std::string JavaName(std::string_view path, std::string_view kind);
  // The file a command's output goes to, as the script names it. The shell names a file it cannot
  // create in its own message, as it is: a result that Java would be given by a link, such as one
  // whose name holds a control character, goes to the shell by that link too, so that no name acts
  // on the console.
  std::string OutputName(const std::string& result);
  void AddStartOnce();

  const TScriptDialect& dialect_;
  const std::string prefix_;
  const std::string quotedStatus_;
  const std::string modelPath_;
  const std::string helperArchive_;
  const TParserOptions options_;
  const int threads_;
  const bool oneFile_;
  const TOneStart* const oneStart_;
  TJavaNames* const java_;
  TScriptSink& sink_;
  const record::TResultNames& results_;
  std::string pending_;  // what is not written yet; nothing is before the first command
  std::size_t commands_ = 0;
  std::vector<std::size_t> commandTexts_;
  std::vector<std::string_view> texts_;  // one-file mode, in list order
};

}  // namespace jobs
