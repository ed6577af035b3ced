#include "ParseScript.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "ParserInterface.h"
#include "platform.h"

namespace jobs {

// cmd refuses lines over 8191 characters; Linux takes far more than the shell bound, which keeps
// each command well inside the smallest argument space a POSIX system is likely to have.
const TScriptDialect kBatchDialect{"result.bat", "\r\n", '\\', ';', 8191, true};
const TScriptDialect kShellDialect{"result.sh", "\n", '/', ':', 128 * 1024, false};

namespace {

// Lines that keep the worst exit status of all commands, so one failed text fails the run.
std::string StatusInitLine(const TScriptDialect& dialect) {
  return dialect.Batch ? "set QUILLMARK_STATUS=0" : "status=0";
}
std::string StatusKeepLine(const TScriptDialect& dialect) {
  return dialect.Batch ? "if %ERRORLEVEL% NEQ 0 set QUILLMARK_STATUS=%ERRORLEVEL%"
                       : "rc=$?; [ \"$rc\" -eq 0 ] || status=$rc";
}
std::string ExitLine(const TScriptDialect& dialect) {
  return dialect.Batch ? "exit /b %QUILLMARK_STATUS%" : "exit \"$status\"";
}
std::string ClearLine(const TScriptDialect& dialect) {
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
  std::string quoted(1, quote);
  for (const char c : argument) {
    if (c == special) {
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  quoted += quote;
  return quoted;
}

std::string ScriptCommandLine(const TScriptDialect& dialect, const std::string& scriptPath) {
  return dialect.Batch ? "\"" + scriptPath + "\"" : "/bin/sh " + QuoteArgument(dialect, scriptPath);
}

std::string OutputPathOf(std::string_view textPath, char separator) {
  const auto nameStart = textPath.rfind(separator);
  const auto dot = textPath.rfind('.');
  const bool dotInName = dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
  return std::string(dotInName ? textPath.substr(0, dot) : textPath) + ".par";
}

TParseScript::TParseScript(const TScriptDialect& dialect, std::string modelPath, bool oneFile,
                           std::string programFolder)
    : dialect_(dialect),
      modelPath_(std::move(modelPath)),
      oneFile_(oneFile),
      programFolder_(std::move(programFolder)) {}

std::string TParseScript::CommandPrefix() const {
  std::string prefix;
  prefix.append(kJavaLauncher).append(" ").append(kHeapOption).append(" ").append(kClassPathOption);
  prefix.append(" ").append(QuoteArgument(dialect_, ClassPath(dialect_.ClassPathSeparator)));
  prefix.append(" ").append(kBatchClass).append(" ").append(kOutputFormatOption);
  prefix.append(" ").append(QuoteArgument(dialect_, kOutputFormats)).append(" ");
  prefix.append(QuoteArgument(dialect_, modelPath_));
  return prefix;
}

void TParseScript::AddCommand(const std::string& command) {
  // cmd shows each command itself; the shell has to be told to.
  if (!dialect_.Batch) lines_.push_back("printf '%s\\n' " + QuoteArgument(dialect_, command));
  lines_.push_back(command);
  lines_.push_back(StatusKeepLine(dialect_));
}

void TParseScript::AddText(const std::string& path) {
  if (oneFile_) {
    texts_.push_back(path);
    return;
  }
  lines_.push_back(ClearLine(dialect_));
  AddCommand(CommandPrefix() + " " + QuoteArgument(dialect_, path) + ">" +
             QuoteArgument(dialect_, OutputPathOf(path, dialect_.PathSeparator)));
}

void TParseScript::AddCombinedCommand(const std::string& name) {
  const std::string prefix = CommandPrefix() + " ";
  const std::string target = QuoteArgument(dialect_, name + ".tag");
  // The texts go last to first; when they do not fit one line, the first command writes the
  // result and the others append to it, keeping that order.
  const std::size_t fixedLength = prefix.size() + 2 + target.size();
  std::string arguments;
  bool first = true;
  const auto flush = [&] {
    AddCommand(prefix + arguments + (first ? ">" : ">>") + target);
    arguments.clear();
    first = false;
  };
  for (auto text = texts_.rbegin(); text != texts_.rend(); ++text) {
    const std::string argument = QuoteArgument(dialect_, *text) + " ";
    if (!arguments.empty() && fixedLength + arguments.size() + argument.size() > dialect_.MaxLineLength) flush();
    arguments += argument;
  }
  flush();
}

std::vector<std::string> TParseScript::Finish() const {
  if (lines_.empty()) return {};
  std::vector<std::string> script;
  script.reserve(lines_.size() + 3);
  script.push_back(ChangeFolderLine(dialect_, programFolder_));
  script.push_back(StatusInitLine(dialect_));
  script.insert(script.end(), lines_.begin(), lines_.end());
  script.push_back(ExitLine(dialect_));
  return script;
}

void WriteScript(const std::string& path, const std::vector<std::string>& lines, const TScriptDialect& dialect) {
  const auto fail = [&](int error) {
    return std::runtime_error("Cannot create file \"" + path + "\". " + std::strerror(error));
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) throw fail(errno);
  std::string content;
  for (const std::string& line : lines) content.append(line).append(dialect.LineEnd);
  if (std::fwrite(content.data(), 1, content.size(), file.get()) != content.size()) throw fail(errno);
  if (std::fclose(file.release()) != 0) throw fail(errno);
}

}  // namespace jobs
