#include "jobs/ParseScript.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/platform.h"

namespace jobs {

// cmd refuses lines over 8191 characters. Linux takes megabytes of arguments; 128 KiB keeps each
// command well inside what any POSIX system is likely to allow.
const TScriptDialect kBatchDialect{"result.bat", "\r\n", '\\', ';', 8191, true};
const TScriptDialect kShellDialect{"result.sh", "\n", '/', ':', 128 * 1024, false};

const TScriptDialect& NativeDialect() {
  return platform::NativeShell() == platform::TShell::Cmd ? kBatchDialect : kShellDialect;
}

namespace {

void AppendQuotedTo(std::string& out, const TScriptDialect& dialect, std::string_view argument) {
  // Batch: quotes keep & ^ | < > ( ) literal and cannot occur in Windows names; only % expands.
  // Shell: nothing inside single quotes is special, so only ' itself needs to step outside.
  const char quote = dialect.Batch ? '"' : '\'';
  const std::string_view escaped = dialect.Batch ? "%%" : "'\\''";
  const char special = dialect.Batch ? '%' : '\'';
  out += quote;
  for (auto next = argument.find(special); next != std::string_view::npos;
       next = argument.find(special)) {
    out.append(argument.substr(0, next)).append(escaped);
    argument.remove_prefix(next + 1);
  }
  out.append(argument);
  out += quote;
}

// The classes a start of the parser names before the parser's options. The batch form has the
// program's helper run the parser, as cmd cannot learn whether the parser's output reached its
// result whole. The program's own console keeps the messages of failed texts when it must drop
// output; with one start the entry point marks them for it as the shell's helpers do.
std::string StartedClasses(const TScriptDialect& dialect, bool oneStart) {
  std::string classes;
  if (oneStart) {
    classes.append(kHelperClass);
    if (!dialect.Batch) classes.append(" ").append(kHelperSectionsOption);
  } else {
    if (dialect.Batch) classes.append(kWholeOutputClass).append(" ");
    classes.append(kBatchClass);
  }
  return classes;
}

// Everything of a parser command up to and including the model and the blank after it. The
// program's helper archive, when the command needs it, follows the parser's on the class path.
std::string CommandPrefix(const TScriptDialect& dialect, const std::string& modelPath,
                          const TParserOptions& options, int threads,
                          const std::string& helperArchive, bool oneStart) {
  const bool helped = oneStart || dialect.Batch;
  std::string prefix;
  // The described `java` stays as it is; another launcher is a path, quoted as every path is.
  prefix.append(options.Java() == kJavaLauncher ? options.Java()
                                                : QuoteArgument(dialect, options.Java()));
  prefix.append(" ").append(options.HeapOption()).append(" ");
  prefix.append(kClassPathOption).append(" ");
  prefix.append(QuoteArgument(
      dialect, options.ClassPath(dialect.ClassPathSeparator) + (helped ? helperArchive : "")));
  prefix.append(" ").append(StartedClasses(dialect, oneStart));
  for (const TParserOption& option : options.Options())
    prefix.append(" ").append(option.Name).append(" ").append(QuoteArgument(dialect, option.Value));
  prefix.append(" ");
  if (threads > 1)
    prefix.append(kThreadsOption).append(" ").append(std::to_string(threads)).append(" ");
  prefix.append(QuoteArgument(dialect, modelPath)).append(" ");
  return prefix;
}

// The shell's helpers: `t` shows which text comes next, clearing the console first as long as
// nothing has failed, so that the messages of every failed text stay; `s` reports a command's
// outcome to the status file and keeps the last failing status as the script's own. A command's
// output reaches its result through `cat`, as Java never tells of a failed write: the writer's
// status is `$?` and the parser's is `r`, so the call of `s` must be the very next command. For
// the console, `t` marks where a text's section begins (cursor home) and `s` marks the end of a
// failed one, so that the console keeps those sections when it must drop output.
constexpr std::string_view kShellShowClearing =
    R"(t() { [ "$status" != 0 ] || printf '\033[2J'; printf '\033[H%s\n' "$1"; })";
constexpr std::string_view kShellShow = R"(t() { printf '\033[H%s\n' "$1"; })";
constexpr std::string_view kShellReport =
    R"(s() { w=$?; [ "$w" = 0 ] && w=${r:-1}; [ "$w" = 0 ] || { status=$w; printf '\033]quillmark;failed\007'; echo "failed $1" >>"$q"; }; echo "done $1" >>"$q"; })";
// The parser's status goes out on descriptor 3 while its output goes through the pipe; neither
// program keeps that descriptor.
constexpr std::string_view kShellCommandStart = "r=$( { { ";
constexpr std::string_view kShellParserEnd = " 3>&-; echo $? >&3; } | cat ";
constexpr std::string_view kShellCommandEnd = " 3>&-; } 3>&1 )";

// A name as the console shows it: a control character would act on the console instead.
std::string Shown(std::string_view name) {
  std::string shown(name);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '?';
  return shown;
}

}  // namespace

std::string QuoteArgument(const TScriptDialect& dialect, std::string_view argument) {
  std::string quoted;
  quoted.reserve(argument.size() + 2);
  AppendQuotedTo(quoted, dialect, argument);
  return quoted;
}

std::string ScriptCommandLine(const TScriptDialect& dialect, const std::string& scriptPath) {
  return dialect.Batch ? "\"" + scriptPath + "\"" : "/bin/sh " + QuoteArgument(dialect, scriptPath);
}

TScriptFile::TScriptFile(std::string path, bool forInterpreter)
    : path_(std::move(path)), forInterpreter_(forInterpreter) {}

TScriptFile::~TScriptFile() {
  if (file_) std::fclose(file_);
}

void TScriptFile::Fail(int error) const {
  throw std::runtime_error("Cannot create file \"" + path_ + "\". " + std::strerror(error));
}

void TScriptFile::Write(std::string_view bytes) {
  if (!file_) {
    file_ = platform::OpenFile(path_, "wb");
    if (!file_) Fail(errno);
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  }
  const std::string_view script = forInterpreter_ ? platform::ScriptBytes(bytes, recoded_) : bytes;
  if (std::fwrite(script.data(), 1, script.size(), file_) != script.size()) Fail(errno);
}

void TScriptFile::Close() {
  if (file_ && std::fclose(std::exchange(file_, nullptr)) != 0) Fail(errno);
}

TParseScript::TParseScript(const TScriptDialect& dialect, const std::string& modelPath,
                           const TParserOptions& options, bool oneFile,
                           const std::string& archiveFolder, const std::string& helperArchive,
                           const std::string& statusPath, TScriptSink& sink,
                           const record::TResultNames& results, const TOneStart* oneStart,
                           int threads, TJavaNames* java)
    : dialect_(dialect),
      prefix_(CommandPrefix(dialect, modelPath, options, threads, helperArchive, false)),
      quotedStatus_(QuoteArgument(dialect, statusPath)),
      modelPath_(modelPath),
      helperArchive_(helperArchive),
      options_(options),
      threads_(threads),
      oneFile_(oneFile),
      oneStart_(oneStart),
      java_(java),
      sink_(sink),
      results_(results) {
  if (oneFile && oneStart)
    throw std::invalid_argument("one start of the parser is for one result a text");
  if (!oneFile && !oneStart && threads != 1)
    throw std::invalid_argument("threads are for a start of the parser that parses many texts");
  if (helperArchive.empty() && (oneStart || dialect.Batch))
    throw std::invalid_argument("one start and the batch form need the program's helper");
  // Nothing may run in another folder, where another archive could be found. The batch form
  // tests ERRORLEVEL rather than use `||`, which Wine's cmd follows whatever the outcome; a new
  // cmd starts at 0, and only a failed change of folder sets it.
  Put(dialect.Batch ? "cd /d " : "cd ");
  AppendQuoted(archiveFolder);
  if (dialect.Batch) {
    EndLine();
    Put("if %ERRORLEVEL% NEQ 0 exit /b 1");
    EndLine();
    Put("set QUILLMARK_STATUS=0");
    EndLine();
    return;
  }
  Put(" || exit 1");
  EndLine();
  Put("status=0");
  EndLine();
  Put("q=");
  Put(quotedStatus_);
  EndLine();
  if (java_ && !java_->Locale().empty()) {
    Put("export LC_ALL=");
    AppendQuoted(java_->Locale());
    EndLine();
  }
  if (oneStart_) return;
  Put(oneFile ? kShellShow : kShellShowClearing);
  EndLine();
  Put(kShellReport);
  EndLine();
}

void TParseScript::Put(std::string_view bytes) { pending_.append(bytes); }

void TParseScript::Flush(std::size_t atLeast) {
  if (commands_ == 0 || pending_.size() < atLeast) return;
  sink_.Write(pending_);
  pending_.clear();
}

void TParseScript::EndLine() { Put(dialect_.LineEnd); }

void TParseScript::AppendQuoted(std::string_view argument) {
  AppendQuotedTo(pending_, dialect_, argument);
}

void TParseScript::BeginCommand(std::string_view shownName) {
  // The batch form keeps the described lines: cmd shows each command itself.
  if (dialect_.Batch) {
    if (!oneFile_) {
      Put("cls");
      EndLine();
    }
    // ERRORLEVEL is 1 until a command runs: a redirection that fails runs nothing and leaves it.
    Put("call :not_run");
    EndLine();
  } else {
    Put("t ");
    AppendQuoted(Shown(shownName));
    EndLine();
    Put(kShellCommandStart);
  }
  Put(prefix_);
}

void TParseScript::PutOutput(std::string_view quotedTarget, bool append) {
  if (!dialect_.Batch) Put(kShellParserEnd);
  Put(append ? ">>" : ">");
  Put(quotedTarget);
  if (!dialect_.Batch) Put(kShellCommandEnd);
}

std::string TParseScript::JavaName(std::string_view path, std::string_view kind) {
  return java_ ? java_->For(path, kind) : std::string(path);
}

void TParseScript::EndCommand(std::size_t texts) {
  if (oneFile_) commandTexts_.push_back(texts);
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, ++commands_).ptr;
  const std::string_view number(digits, static_cast<std::size_t>(end - digits));
  if (dialect_.Batch) {
    EndLine();
    // NEQ 0, as a crash ends with a negative status.
    Put("if %ERRORLEVEL% NEQ 0 (>>");
    Put(quotedStatus_);
    Put(" echo failed ");
    Put(number);
    Put("& set QUILLMARK_STATUS=1)");
    EndLine();
    Put(">>");
    Put(quotedStatus_);
    Put(" echo done ");
  } else {
    // Right after the parser's command: `s` takes its status from `$?`.
    EndLine();
    Put("s ");
  }
  Put(number);
  EndLine();
  // Written in pieces of some size: a script for many texts runs to megabytes.
  Flush(1 << 16);
}

void TParseScript::AddText(std::string_view path) {
  if (oneFile_) {
    texts_.push_back(path);
    return;
  }
  if (oneStart_) {
    const std::string result = results_.Of(path);
    oneStart_->Texts.Write(JavaName(path, "text"));
    oneStart_->Texts.Write(std::string_view("", 1));
    oneStart_->Texts.Write(JavaName(result, "result"));
    oneStart_->Texts.Write(std::string_view("", 1));
    ++commands_;
    return;
  }
  BeginCommand(path);
  AppendQuoted(JavaName(path, "text"));
  PutOutput(QuoteArgument(dialect_, OutputName(results_.Of(path))), false);
  EndCommand(1);
}

std::string TParseScript::OutputName(const std::string& result) {
  return dialect_.Batch ? result : JavaName(result, "result");
}

std::string CombinedResultPath(const std::string& confirmedName) { return confirmedName + ".tag"; }

void TParseScript::AddCombinedCommand(const std::string& name) {
  const std::string shown = CombinedResultPath(name);
  const std::string target = QuoteArgument(dialect_, OutputName(shown));
  // The texts go last to first; when they do not fit one line, the first command writes the
  // result and the others append to it, keeping that order.
  std::string arguments, argument;
  const std::size_t wrapping =
      dialect_.Batch ? 0
                     : kShellCommandStart.size() + kShellParserEnd.size() + kShellCommandEnd.size();
  const std::size_t fixedLength = prefix_.size() + 2 + target.size() + wrapping;
  std::size_t texts = 0;
  bool first = true;
  const auto flush = [&] {
    BeginCommand(shown);
    Put(arguments);
    PutOutput(target, !first);
    EndCommand(texts);
    arguments.clear();
    texts = 0;
    first = false;
  };
  for (auto text = texts_.rbegin(); text != texts_.rend(); ++text) {
    argument.clear();
    AppendQuotedTo(argument, dialect_, JavaName(*text, "text"));
    argument += ' ';
    if (!arguments.empty() &&
        fixedLength + arguments.size() + argument.size() > dialect_.MaxLineLength)
      flush();
    arguments += argument;
    ++texts;
  }
  flush();
}

// The entry point goes on after a text that fails; only a Java that dies ends it early. It is
// started again then, as long as the start before got further: it blames the text it died on.
void TParseScript::AddStartOnce() {
  const std::string command =
      CommandPrefix(dialect_, modelPath_, options_, threads_, helperArchive_, true) +
      QuoteArgument(dialect_, oneStart_->TextsPath) + " " + quotedStatus_;
  const std::string finished = std::to_string(kSomeTextsFailed);
  if (dialect_.Batch) {
    Put("type nul >>" + quotedStatus_);
    EndLine();
    Put(":again");
    EndLine();
    Put("for %%s in (" + quotedStatus_ + ") do set QUILLMARK_BEFORE=%%~zs");
    EndLine();
    Put(command);
    EndLine();
    Put("set QUILLMARK_STATUS=%ERRORLEVEL%");
    EndLine();
    Put("if %QUILLMARK_STATUS% EQU 0 exit /b 0");
    EndLine();
    Put("if %QUILLMARK_STATUS% EQU " + finished + " exit /b " + finished);
    EndLine();
    Put("for %%s in (" + quotedStatus_ + ") do set QUILLMARK_AFTER=%%~zs");
    EndLine();
    Put("if %QUILLMARK_AFTER% NEQ %QUILLMARK_BEFORE% goto again");
    EndLine();
    return;
  }
  Put(R"(: >>"$q")");
  EndLine();
  Put(R"(while b=$(wc -c <"$q"); )" + command + "; status=$?");
  EndLine();
  Put(R"(  [ "$status" != 0 ] && [ "$status" != )" + finished +
      R"sh( ] && [ "$(wc -c <"$q")" != "$b" ])sh");
  EndLine();
  Put("do :; done");
  EndLine();
}

bool TParseScript::Finish() {
  texts_ = {};
  if (commands_ == 0) {
    pending_ = {};
    return false;
  }
  if (oneStart_) AddStartOnce();
  if (dialect_.Batch) {
    Put("exit /b %QUILLMARK_STATUS%");
    if (!oneStart_) {
      EndLine();
      Put(":not_run");
      EndLine();
      Put("exit /b 1");
    }
  } else {
    Put(R"(exit "$status")");
  }
  EndLine();
  Flush(0);
  pending_ = {};
  return true;
}

}  // namespace jobs
