#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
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

std::uint32_t RunAndWait(const std::string& commandLine, int showCommand, TConsole& console) {
  QCoreApplication::processEvents();

  QProcess process;
  process.setProgram(QStringLiteral("/bin/sh"));
  process.setArguments({QStringLiteral("-c"), QFile::decodeName(commandLine.c_str())});
  process.setProcessChannelMode(QProcess::MergedChannels);
  // A group of its own, so that stopping the script also stops the parser it started.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  if (showCommand == 0) process.setStandardOutputFile(QProcess::nullDevice());

  QEventLoop loop;
  QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
    const QByteArray output = process.readAllStandardOutput();
    console.Write(std::string_view(output.constData(), static_cast<std::size_t>(output.size())));
  });
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

  process.start();
  if (!process.waitForStarted(-1)) {
    throw std::runtime_error("Cannot run \"" + commandLine + "\". " +
                             process.errorString().toStdString());
  }
  const qint64 group = process.processId();
  if (showCommand != 0) console.Open([group] { ::kill(static_cast<pid_t>(-group), SIGKILL); });
  if (process.state() != QProcess::NotRunning) loop.exec();

  const QByteArray rest = process.readAllStandardOutput();
  if (!rest.isEmpty())
    console.Write(std::string_view(rest.constData(), static_cast<std::size_t>(rest.size())));
  // Like a shell: a command ended by a signal reports 128 plus the signal's number.
  const std::uint32_t status = process.exitStatus() == QProcess::NormalExit
                                   ? static_cast<std::uint32_t>(process.exitCode())
                                   : 128u + static_cast<std::uint32_t>(process.exitCode());
  if (showCommand != 0) console.Close(status == 0);
  return status;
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
