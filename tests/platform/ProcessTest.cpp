#include <gtest/gtest.h>

#include <QTimer>
#include <thread>

#include "RecordingConsole.h"
#include "TempFolder.h"
#include "platform/platform.h"

namespace {

// A killed process that nobody has reaped yet is gone all the same.
bool Alive(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const auto end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

TEST(RunAndWait, ReturnsTheExactExitStatus) {
  const std::pair<const char*, std::uint32_t> cases[] = {{"exit 0", 0},
                                                         {"exit 3", 3},
                                                         {"exit 255", 255},
                                                         {"kill -9 $$", 128 + 9},
                                                         {"no-such-command-here", 127}};
  for (const auto& [command, status] : cases) {
    TRecordingConsole console;
    EXPECT_EQ(platform::RunAndWait({command}, 1, console).ExitStatus, status) << command;
    EXPECT_EQ(console.opened, 1);
    EXPECT_EQ(console.closed, 1);
    EXPECT_EQ(console.succeeded, status == 0);
  }
}

TEST(RunAndWait, ShowsOutputAndErrorsInTheConsole) {
  TRecordingConsole console;
  platform::RunAndWait({"echo out; echo err >&2; printf 'caf\\303\\251\\n'"}, 1, console);
  EXPECT_EQ(console.output, "out\nerr\ncaf\xC3\xA9\n");
}

TEST(RunAndWait, HiddenCommandUsesNoConsole) {
  TRecordingConsole console;
  EXPECT_EQ(platform::RunAndWait({"echo quiet; exit 4"}, 0, console).ExitStatus, 4u);
  EXPECT_EQ(console.opened, 0);
  EXPECT_EQ(console.output, "");
}

TEST(RunAndWait, KeepsHandlingEventsWhileItWaits) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  TRecordingConsole console;
  platform::RunAndWait({"sleep 0.3"}, 1, console);
  EXPECT_GT(ticks, 3);
}

TEST(RunAndWait, StoppingFromTheConsoleEndsTheScriptAndItsChildren) {
  TTempFolder temp;
  const std::string pidFile = temp.Path() + "/child.pid";
  TRecordingConsole console;
  console.onWrite = [](TRecordingConsole& c) {
    if (c.output.find("started") != std::string::npos && c.stop) std::exchange(c.stop, nullptr)();
  };
  const std::string command = "sleep 60 & echo $! > '" + pidFile + "'; echo started; wait";

  const std::uint32_t status = platform::RunAndWait({command}, 1, console).ExitStatus;

  EXPECT_NE(status, 0u);
  EXPECT_FALSE(console.succeeded);
  const pid_t child = std::stoi(ReadFile(pidFile));
  for (int i = 0; i < 100 && Alive(child); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(Alive(child)) << "the parser started by the script survived";
}

TEST(StartHidden, RunsFromTheGivenFolderWithoutWaiting) {
  TTempFolder temp;
  const std::string record = temp.Path() + "/where";
  platform::StartHidden({"/bin/sh", "-c", "pwd > \"$0\"", record}, temp.Path());
  for (int i = 0; i < 250 && ReadFile(record).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadFile(record), temp.Path() + "\n");
}

}  // namespace
