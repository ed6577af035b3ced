#include "jobs/ParseScript.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "jobs/ParserInterface.h"
#include "platform/platform.h"

namespace jobs {

// cmd refuses lines over 8191 characters. Linux takes megabytes of arguments; 128 KiB keeps each
// command well inside what any POSIX system is likely to allow.
const TScriptDialect kBatchDialect{"result.bat", "\r\n", '\\', ';', 8191, true};
const TScriptDialect kShellDialect{"result.sh", "\n", '/', ':', 128 * 1024, false};

namespace {

// Lines that keep the worst exit status of all commands, so one failed text fails the run.
std::string_view StatusInitLine(const TScriptDialect& dialect) {
  return dialect.Batch ? "set QUILLMARK_STATUS=0" : "status=0";
}
std::string_view StatusKeepLine(const TScriptDialect& dialect) {
  return dialect.Batch ? "if %ERRORLEVEL% NEQ 0 set QUILLMARK_STATUS=%ERRORLEVEL%"
                       : "rc=$?; [ \"$rc\" -eq 0 ] || status=$rc";
}
std::string_view ExitLine(const TScriptDialect& dialect) {
  return dialect.Batch ? "exit /b %QUILLMARK_STATUS%" : "exit \"$status\"";
}
std::string_view ClearLine(const TScriptDialect& dialect) {
  return dialect.Batch ? "cls" : "printf '\\033[2J\\033[H'";
}
std::string ChangeFolderLine(const TScriptDialect& dialect, const std::string& folder) {
  return (dialect.Batch ? "cd /d " : "cd ") + QuoteArgument(dialect, folder);
}

}  // namespace

const TScriptDialect& NativeDialect() {
  return platform::NativeShell() == platform::TShell::Cmd ? kBatchDialect : kShellDialect;
}

std::string QuoteArgument(const TScriptDialect& dialect, std::string_view argument) {
  // Batch: quotes keep & ^ | < > literal and cannot occur in Windows names; only % expands.
  // Shell: nothing inside single quotes is special, so only ' itself needs to step outside.
  const char quote = dialect.Batch ? '"' : '\'';
  const std::string_view escaped = dialect.Batch ? "%%" : "'\\''";
  const char special = dialect.Batch ? '%' : '\'';
  std::string quoted;
  quoted.reserve(argument.size() + 2);
  quoted += quote;
  for (auto next = argument.find(special); next != std::string_view::npos;
       next = argument.find(special)) {
    quoted.append(argument.substr(0, next)).append(escaped);
    argument.remove_prefix(next + 1);
  }
  quoted.append(argument);
  quoted += quote;
  return quoted;
}

std::string ScriptCommandLine(const TScriptDialect& dialect, const std::string& scriptPath) {
  return dialect.Batch ? "\"" + scriptPath + "\"" : "/bin/sh " + QuoteArgument(dialect, scriptPath);
}

std::string OutputPathOf(std::string_view textPath, char separator) {
  const auto nameStart = platform::LastSeparator(textPath, separator);
  const auto dot = textPath.rfind('.');
  const bool dotInName =
      dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
  return std::string(dotInName ? textPath.substr(0, dot) : textPath) + ".par";
}

namespace {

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

}  // namespace

TParseScript::TParseScript(const TScriptDialect& dialect, const std::string& modelPath,
                           bool oneFile, const std::string& programFolder)
    : dialect_(dialect), prefix_(CommandPrefix(dialect, modelPath)), oneFile_(oneFile) {
  AddLine(ChangeFolderLine(dialect, programFolder));
  AddLine(StatusInitLine(dialect));
}

void TParseScript::AddLine(std::string_view line) { text_.append(line).append(dialect_.LineEnd); }

void TParseScript::AddCommand(const std::string& command) {
  // cmd shows each command itself; the shell has to be told to.
  if (!dialect_.Batch) AddLine("printf '%s\\n' " + QuoteArgument(dialect_, command));
  AddLine(command);
  AddLine(StatusKeepLine(dialect_));
  hasCommands_ = true;
}

void TParseScript::AddText(const std::string& path) {
  if (oneFile_) {
    texts_.push_back(path);
    return;
  }
  AddLine(ClearLine(dialect_));
  AddCommand(prefix_ + QuoteArgument(dialect_, path) + ">" +
             QuoteArgument(dialect_, OutputPathOf(path, dialect_.PathSeparator)));
}

void TParseScript::AddCombinedCommand(const std::string& name) {
  const std::string target = QuoteArgument(dialect_, name + ".tag");
  // The texts go last to first; when they do not fit one line, the first command writes the
  // result and the others append to it, keeping that order.
  const std::size_t fixedLength = prefix_.size() + 2 + target.size();
  std::string arguments;
  bool first = true;
  const auto flush = [&] {
    AddCommand(prefix_ + arguments + (first ? ">" : ">>") + target);
    arguments.clear();
    first = false;
  };
  for (auto text = texts_.rbegin(); text != texts_.rend(); ++text) {
    const std::string argument = QuoteArgument(dialect_, *text) + " ";
    if (!arguments.empty() &&
        fixedLength + arguments.size() + argument.size() > dialect_.MaxLineLength)
      flush();
    arguments += argument;
  }
  flush();
}

std::string TParseScript::Finish() && {
  if (!hasCommands_) return {};
  AddLine(ExitLine(dialect_));
  return std::move(text_);
}

void WriteScript(const std::string& path, std::string_view script) {
  const auto fail = [&](int error) {
    return std::runtime_error("Cannot create file \"" + path + "\". " + std::strerror(error));
  };
  const std::string bytes = platform::ScriptBytes(script);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) throw fail(errno);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) throw fail(errno);
  if (std::fclose(file.release()) != 0) throw fail(errno);
}

}  // namespace jobs
