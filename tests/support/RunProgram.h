// Runs an outside program to its end, for tests of scripts and of the installed program.
#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <string>

struct TOutcome {
  int status;          // -1 when the program did not end by itself
  std::string output;  // standard output and standard error, interleaved
};

TOutcome RunProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    int timeoutSeconds = 120);

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// Runs java with `arguments` through the real /bin/sh, its standard output going to the file
// `output` as a script's redirection sends it; the outcome holds what it printed besides.
inline TOutcome RunJavaInto(const std::string& output, const QStringList& arguments) {
  return RunProgram(
      "/bin/sh",
      QStringList{"-c", R"(out=$1; shift; exec java "$@" >"$out")", "sh", Q(output)} + arguments);
}
