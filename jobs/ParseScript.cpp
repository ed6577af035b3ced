#include "jobs/ParseScript.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "jobs/ParserInterface.h"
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

// Everything of a parser command up to and including the model and the blank after it.
std::string CommandPrefix(const TScriptDialect& dialect, const std::string& modelPath) {
  std::string prefix;
  prefix.append(kJavaLauncher).append(" ").append(kHeapOption).append(" ").append(kClassPathOption);
  prefix.append(" ").append(QuoteArgument(dialect, ClassPath(dialect.ClassPathSeparator)));
  prefix.append(" ").append(kBatchClass).append(" ").append(kOutputFormatOption);
  prefix.append(" ").append(QuoteArgument(dialect, kOutputFormats)).append(" ");
  prefix.append(QuoteArgument(dialect, modelPath)).append(" ");
  return prefix;
}

// The shell's helpers: `t` shows which text comes next, clearing the console first as long as
// nothing has failed, so that the messages of every failed text stay; `s` reports a command's
// outcome to the status file and keeps the last failing status as the script's own. For the
// console, `t` marks where a text's section begins (cursor home) and `s` marks the end of a
// failed one, so that the console keeps those sections when it must drop output.
constexpr std::string_view kShellShowClearing =
    R"(t() { [ "$status" != 0 ] || printf '\033[2J'; printf '\033[H%s\n' "$1"; })";
constexpr std::string_view kShellShow = R"(t() { printf '\033[H%s\n' "$1"; })";
constexpr std::string_view kShellReport =
    R"(s() { r=$?; [ "$r" = 0 ] || { status=$r; printf '\033]quillmark;failed\007'; echo "failed $1" >>"$q"; }; echo "done $1" >>"$q"; })";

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

TScriptFile::TScriptFile(std::string path) : path_(std::move(path)) {}

TScriptFile::~TScriptFile() {
  if (file_) std::fclose(file_);
}

void TScriptFile::Fail(int error) const {
  throw std::runtime_error("Cannot create file \"" + path_ + "\". " + std::strerror(error));
}

void TScriptFile::Write(std::string_view bytes) {
  if (!file_) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) Fail(errno);
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  }
  const std::string_view script = platform::ScriptBytes(bytes, recoded_);
  if (std::fwrite(script.data(), 1, script.size(), file_) != script.size()) Fail(errno);
}

void TScriptFile::Close() {
  if (file_ && std::fclose(std::exchange(file_, nullptr)) != 0) Fail(errno);
}

TParseScript::TParseScript(const TScriptDialect& dialect, const std::string& modelPath,
                           bool oneFile, const std::string& archiveFolder,
                           const std::string& statusPath, TScriptSink& sink, TResultPaths& results)
    : dialect_(dialect),
      prefix_(CommandPrefix(dialect, modelPath)),
      quotedStatus_(QuoteArgument(dialect, statusPath)),
      oneFile_(oneFile),
      sink_(sink),
      results_(results) {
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
    AppendQuoted(shownName);
    EndLine();
  }
  Put(prefix_);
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
  BeginCommand(path);
  AppendQuoted(path);
  Put(">");
  AppendQuoted(results_.Next(path));
  EndCommand(1);
}

void TParseScript::AddCombinedCommand(const std::string& name) {
  const std::string shown = name + ".tag";
  const std::string target = QuoteArgument(dialect_, shown);
  // The texts go last to first; when they do not fit one line, the first command writes the
  // result and the others append to it, keeping that order.
  std::string arguments, argument;
  const std::size_t fixedLength = prefix_.size() + 2 + target.size();
  std::size_t texts = 0;
  bool first = true;
  const auto flush = [&] {
    BeginCommand(shown);
    Put(arguments);
    Put(first ? ">" : ">>");
    Put(target);
    EndCommand(texts);
    arguments.clear();
    texts = 0;
    first = false;
  };
  for (auto text = texts_.rbegin(); text != texts_.rend(); ++text) {
    argument.clear();
    AppendQuotedTo(argument, dialect_, *text);
    argument += ' ';
    if (!arguments.empty() &&
        fixedLength + arguments.size() + argument.size() > dialect_.MaxLineLength)
      flush();
    arguments += argument;
    ++texts;
  }
  flush();
}

bool TParseScript::Finish() {
  texts_ = {};
  if (commands_ == 0) {
    pending_ = {};
    return false;
  }
  if (dialect_.Batch) {
    Put("exit /b %QUILLMARK_STATUS%");
    EndLine();
    Put(":not_run");
    EndLine();
    Put("exit /b 1");
  } else {
    Put(R"(exit "$status")");
  }
  EndLine();
  Flush(0);
  pending_ = {};
  return true;
}

}  // namespace jobs
