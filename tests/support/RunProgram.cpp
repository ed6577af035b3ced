/*
 * Runs the program with output and error merged, kills it past the timeout, and returns its exit
 * code and all it printed.
 */
#include "RunProgram.h"

#include <QProcess>

TOutcome RunProgram(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment, int timeoutSeconds) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(timeoutSeconds * 1000)) process.kill();
  // A killed program counts as a crash, so a timeout gives status -1.
  const bool ended = process.exitStatus() == QProcess::NormalExit;
  return {ended ? process.exitCode() : -1, process.readAll().toStdString()};
}
