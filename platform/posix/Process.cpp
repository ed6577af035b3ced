#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <stdexcept>

#include "platform/platform.h"

namespace platform {
namespace {

QStringList ToArguments(const std::vector<std::string>& arguments, std::size_t first) {
  QStringList list;
  for (std::size_t i = first; i < arguments.size(); ++i)
    list << QFile::decodeName(arguments[i].c_str());
  return list;
}

}  // namespace

TRunOutcome RunAndWait(const std::vector<std::string>& commandLines, int showCommand,
                       TConsole& console) {
  QCoreApplication::processEvents();

  std::vector<std::unique_ptr<QProcess>> processes;
  TRunOutcome outcome;
  const auto endAll = [&] {
    for (const auto& process : processes) {
      if (process->state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(-process->processId()), SIGKILL);
    }
  };
  QEventLoop loop;
  std::size_t running = 0;
  for (std::size_t worker = 0; worker < commandLines.size(); ++worker) {
    auto& process = *processes.emplace_back(std::make_unique<QProcess>());
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), QFile::decodeName(commandLines[worker].c_str())});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that stopping the script also stops the parser it started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (showCommand == 0) process.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&, worker] {
      const QByteArray output = processes[worker]->readAllStandardOutput();
      console.Write(worker,
                    std::string_view(output.constData(), static_cast<std::size_t>(output.size())));
    });
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
      if (--running == 0) loop.quit();
    });
    process.start();
    if (!process.waitForStarted(-1)) {
      endAll();
      throw std::runtime_error("Cannot run \"" + commandLines[worker] + "\". " +
                               process.errorString().toStdString());
    }
    ++running;
  }
  if (showCommand != 0) {
    console.Open(commandLines.size(), [&] {
      outcome.Stopped = true;
      endAll();
    });
  }
  // Only the end of every command ends the wait; a quit of the application does not.
  while (running > 0) loop.exec();

  for (std::size_t worker = 0; worker < processes.size(); ++worker) {
    QProcess& process = *processes[worker];
    const QByteArray rest = process.readAllStandardOutput();
    if (!rest.isEmpty())
      console.Write(worker,
                    std::string_view(rest.constData(), static_cast<std::size_t>(rest.size())));
    // Like a shell: a command ended by a signal reports 128 plus the signal's number.
    const std::uint32_t status = process.exitStatus() == QProcess::NormalExit
                                     ? static_cast<std::uint32_t>(process.exitCode())
                                     : 128u + static_cast<std::uint32_t>(process.exitCode());
    if (outcome.ExitStatus == 0) outcome.ExitStatus = status;
  }
  if (showCommand != 0) console.Close(outcome.ExitStatus == 0 && !outcome.Stopped);
  return outcome;
}

void StartHidden(const std::vector<std::string>& arguments, const std::string& workingFolder) {
  if (arguments.empty()) return;
  QProcess process;
  process.setProgram(QFile::decodeName(arguments.front().c_str()));
  process.setArguments(ToArguments(arguments, 1));
  process.setWorkingDirectory(QFile::decodeName(workingFolder.c_str()));
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.startDetached();
}

void OpenFolder(const std::string& path) {
  QProcess::startDetached(QStringLiteral("xdg-open"), {QFile::decodeName(path.c_str())});
}

}  // namespace platform
