#include <gtest/gtest.h>

#include <QTimer>
#include <stdexcept>

#include "RecordingConsole.h"
#include "WindowsFiles.h"
#include "platform/platform.h"
#include "platform/windows/Interpreter.h"

namespace {

const std::string kWaiter = "\"" + FromHost(QUILLMARK_WAITER) + "\"";

platform::TRunOutcome RunAll(const std::vector<std::string>& commandLines) {
  TRecordingConsole console;
  return platform::RunAndWait(commandLines, SW_HIDE, console);
}

TEST(RunAndWait, ReadsTheExitStatusOfCmd) {
  const std::pair<const char*, std::uint32_t> cases[] = {{"exit /b 0", 0},
                                                         {"exit /b 7", 7},
                                                         {"exit /b 255", 255},
                                                         {"exit /b 70000", 70000},
                                                         {"no-such-command-here", 9009},
                                                         {"exit /b -1073741819", 0xC0000005}};
  for (const auto& [command, status] : cases) {
    const platform::TRunOutcome outcome = RunAll({command});
    EXPECT_EQ(outcome.ExitStatus, status) << command;
    EXPECT_FALSE(outcome.Stopped) << command;
  }
}

TEST(RunAndWait, GivesTheFirstFailureInTheOrderGivenAfterAllHaveEnded) {
  TWindowsFolder temp;
  const std::string marker = temp.Path() + "\\slow-one-ended";
  const platform::TRunOutcome outcome =
      RunAll({"exit /b 0", kWaiter + " 1500 \"" + marker + "\" && exit /b 3", "exit /b 5"});
  EXPECT_EQ(outcome.ExitStatus, 3u);
  EXPECT_FALSE(outcome.Stopped);
  EXPECT_TRUE(Exists(marker));
}

// A worker whose console the user closed ends with STATUS_CONTROL_C_EXIT.
TEST(RunAndWait, AClosedConsoleStopsEveryWorker) {
  TWindowsFolder temp;
  const std::string marker = temp.Path() + "\\survivor";
  const platform::TRunOutcome outcome =
      RunAll({kWaiter + " 3000 \"" + marker + "\"", kWaiter + " 300 && exit /b -1073741510"});
  EXPECT_TRUE(outcome.Stopped);
  EXPECT_NE(outcome.ExitStatus, 0u);
  ::Sleep(4000);  // long enough for a worker that escaped to leave its mark
  EXPECT_FALSE(Exists(marker)) << "a worker or the program it started outlived the stop";
}

// One wait watches 63 processes at most; a console closed beyond those still stops the run.
TEST(RunAndWait, AClosedConsoleStopsTheRunWhateverTheNumberOfWorkers) {
  TWindowsFolder temp;
  // A worker leaves its mark only once the run is over, which the stop ended: however slowly the
  // workers start, none ends before the stop, and only one that outlived it leaves a mark.
  const std::string over = temp.Path() + "\\run over";
  std::vector<std::string> commandLines;
  for (int i = 0; i < 65; ++i)
    commandLines.push_back(kWaiter + " until \"" + over + "\" \"" + temp.Path() + "\\survivor " +
                           std::to_string(i) + "\"");
  commandLines.push_back(kWaiter + " 500 && exit /b -1073741510");
  const platform::TRunOutcome outcome = RunAll(commandLines);
  EXPECT_TRUE(outcome.Stopped);
  platform::ReplaceDurably(over, "");
  ::Sleep(3000);  // long enough for a worker that escaped to see it and leave its mark
  bool survivor = false;
  platform::FindEntries(temp.Path() + "\\survivor *", [&](std::string_view) { survivor = true; });
  EXPECT_FALSE(survivor) << "a worker outlived the stop";
}

// cmd runs no AutoRun command of the user's, and keeps "!" literal whatever the user's setting.
TEST(RunAndWait, StartsCmdWithoutAutoRunAndWithoutDelayedExpansion) {
  TWindowsFolder temp;
  const std::string shown = temp.Path() + "\\command line.txt";
  EXPECT_EQ(
      RunAll({"\"" + FromHost(QUILLMARK_PARENT_COMMAND_LINE) + "\" \"" + shown + "\""}).ExitStatus,
      0u);
  EXPECT_NE(ReadWindowsFile(shown).find(std::string(platform::kInterpreterSwitches)),
            std::string::npos)
      << ReadWindowsFile(shown);
}

// The workers show in consoles of their own: the program's console gets no output, only the stop
// that its Stop button gives.
TEST(RunAndWait, TheConsoleGetsTheStopButNoOutput) {
  TWindowsFolder temp;
  const std::string marker = temp.Path() + "\\survivor";
  TRecordingConsole console;
  console.onOpen = [](TRecordingConsole& c) { c.stop(); };
  const platform::TRunOutcome outcome = platform::RunAndWait(
      {kWaiter + " 3000 \"" + marker + "\"", "echo output && " + kWaiter + " 3000"}, SW_HIDE,
      console);
  EXPECT_TRUE(outcome.Stopped);
  EXPECT_EQ(console.opened, 1);
  EXPECT_EQ(console.workers, 2u);
  EXPECT_EQ(console.output, "");
  EXPECT_EQ(console.closed, 1);
  EXPECT_FALSE(console.succeeded);
  ::Sleep(4000);  // long enough for a worker that escaped to leave its mark
  EXPECT_FALSE(Exists(marker)) << "a worker outlived the stop";
}

TEST(RunAndWait, KeepsHandlingEventsWhileItWaits) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  RunAll({kWaiter + " 700"});
  EXPECT_GT(ticks, 5);
}

TEST(RunAndWait, AStartThatFailsThrowsTheSystemsReason) {
  TWindowsFolder temp;
  const std::string marker = temp.Path() + "\\started";
  const std::string tooLong = "rem " + std::string(40000, 'x');
  try {
    RunAll({kWaiter + " 2000 \"" + marker + "\"", tooLong});
    FAIL() << "a command line over 32,767 characters started";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("Cannot run \"rem xxx", 0), 0u) << message.substr(0, 40);
    EXPECT_GT(message.size(), tooLong.size() + 16);
  }
  ::Sleep(3000);
  EXPECT_FALSE(Exists(marker)) << "the worker started before the failure kept running";
}

}  // namespace
