// The script that drives the parser over the checked texts, in the language of the system's
// command interpreter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// The result file of a text: its name's extension gives way to ".par".
std::string OutputPathOf(std::string_view textPath, char separator);

class TParseScript {
 public:
  TParseScript(const TScriptDialect& dialect, const std::string& modelPath, bool oneFile,
               const std::string& programFolder);

  // Called for each checked text in list order.
  void AddText(const std::string& path);
  // One-file mode only: the texts so far, last to first, into `name` + ".tag".
  void AddCombinedCommand(const std::string& name);
  // The whole script, every line ended by the dialect's line end, or nothing when there is
  // nothing to run. Ends the builder's use.
  std::string Finish() &&;

 private:
  void AddLine(std::string_view line);
  void AddCommand(const std::string& command);

  const TScriptDialect& dialect_;
  const std::string prefix_;
  const bool oneFile_;
  // Held as one text rather than a string per line: a script for many texts runs to megabytes.
  std::string text_;
  bool hasCommands_ = false;
  std::vector<std::string> texts_;  // one-file mode, in list order
};

// Writes the script, replacing any file of that name.
// Throws std::runtime_error("Cannot create file \"<path>\". <reason>") on failure.
void WriteScript(const std::string& path, std::string_view script);

}  // namespace jobs
