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
