/*
 * These tests run RunAndWait, StartHidden and OpenFolder on Linux with real shells, and read /proc
 * to see what each started process received. RunAndWait starts each command string in a shell as a
 * worker, then reports the first failing status in the order given, and whether the run was
 * stopped. The second argument chooses whether a console is shown, and TRecordingConsole counts
 * openings and closings, keeps each worker's output and offers a stop callback. The run keeps
 * handling Qt events while it waits, so timers and console callbacks can act during a run, and
 * RunWithDeadline relies on this.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "RecordingConsole.h"
#include "TempFolder.h"
#include "platform/platform.h"

namespace {

using Commands = std::vector<std::string>;

// A killed process that nobody has reaped yet is gone all the same.
bool Alive(pid_t pid) {
  // In /proc/<pid>/stat the process state follows ") " after the command name. rfind is used
  // because the name itself may contain ')'. A missing file has no ')', and 'Z' is a zombie, so
  // both count as gone.
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const auto end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

// What a program started without waiting wrote into `path`, once it has written `lines` lines.
std::string AwaitLines(const std::string& path, int lines) {
  std::string content;
  // 250 tries of 20 ms each wait about five seconds before giving up.
  for (int i = 0; i < 250; ++i) {
    content = ReadFile(path);
    if (std::count(content.begin(), content.end(), '\n') >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return content;
}

// Runs with a console that stops the run after five seconds, so that a wait that never ends
// fails the test instead of hanging it.
platform::TRunOutcome RunWithDeadline(const Commands& commands, TRecordingConsole& console) {
  QTimer deadline;
  deadline.setSingleShot(true);
  // The deadline fires only because RunAndWait keeps handling events. stop may already be null if
  // a test has used it up with std::exchange.
  QObject::connect(&deadline, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the run did not end by itself";
    if (console.stop) console.stop();
  });
  deadline.start(5000);
  return platform::RunAndWait(commands, 1, console);
}

TEST(RunAndWait, ReturnsTheExactExitStatus) {
  // A worker killed by a signal reports 128 plus the signal number, as the shell does: SIGKILL 9
  // gives 137. `$$` is the worker's own shell. A command the shell cannot find gives 127.
  const std::pair<const char*, std::uint32_t> cases[] = {{"exit 0", 0},
                                                         {"exit 3", 3},
                                                         {"exit 255", 255},
                                                         {"kill -9 $$", 128 + 9},
                                                         {"kill -TERM $$", 128 + 15},
                                                         {"no-such-command-here", 127}};
  for (const auto& [command, status] : cases) {
    TRecordingConsole console;
    const platform::TRunOutcome outcome = platform::RunAndWait({command}, 1, console);
    EXPECT_EQ(outcome.ExitStatus, status) << command;
    EXPECT_FALSE(outcome.Stopped);
    EXPECT_EQ(console.opened, 1);
    EXPECT_EQ(console.workers, 1u);
    EXPECT_EQ(console.closed, 1);
    EXPECT_EQ(console.succeeded, status == 0);
  }
}

TEST(RunAndWait, ShowsOutputAndErrorsInTheConsole) {
  TRecordingConsole console;
  // Standard error goes into the same output as standard output, in the order written, and bytes
  // pass through without change.
  platform::RunAndWait({"echo out; echo err >&2; printf 'caf\\303\\251\\n'"}, 1, console);
  EXPECT_EQ(console.output, "out\nerr\ncaf\xC3\xA9\n");
}

// A command that reads its input gets the end at once instead of waiting for the user.
TEST(RunAndWait, StandardInputIsTheNullDevice) {
  TRecordingConsole console;
  // If input came from a terminal, read would block forever, and the deadline turns that into a
  // failure. With /dev/null, read reports end of input, so `$?` is 1.
  const auto outcome =
      RunWithDeadline({"read line; echo \"read $?\"; readlink /proc/$$/fd/0"}, console);
  EXPECT_EQ(outcome.ExitStatus, 0u);
  EXPECT_EQ(console.output, "read 1\n/dev/null\n");
}

// Names need not be UTF-8; every byte of the command line reaches the shell as it is.
TEST(RunAndWait, CommandLinesKeepTheirExactBytes) {
  TTempFolder temp;
  // The folder name is not valid UTF-8. The script changes to its own folder and prints it, so the
  // output shows whether the path reached the shell byte for byte.
  const std::string program = temp.MakeFolder("program\xFF\xFE");
  temp.Write("program\xFF\xFE/result.sh", "cd \"$(dirname \"$0\")\" && pwd\n");
  const std::pair<std::string, std::string> cases[] = {
      {"/bin/sh '" + program + "/result.sh'", program + "\n"},
      {"printf '%s\\n' 'caf\xFF\xE9' \"\xC3\xA9\"", "caf\xFF\xE9\n\xC3\xA9\n"},
  };
  for (const auto& [command, output] : cases) {
    TRecordingConsole console;
    EXPECT_EQ(platform::RunAndWait({command}, 1, console).ExitStatus, 0u) << command;
    EXPECT_EQ(console.output, output) << command;
  }
}

TEST(RunAndWait, HiddenCommandUsesNoConsole) {
  TRecordingConsole console;
  // With 0 no console opens and no output is recorded, yet the exit status still comes back.
  EXPECT_EQ(platform::RunAndWait({"echo quiet; exit 4"}, 0, console).ExitStatus, 4u);
  EXPECT_EQ(console.opened, 0);
  EXPECT_EQ(console.output, "");
}

TEST(RunAndWait, KeepsHandlingEventsWhileItWaits) {
  // A 10 ms timer runs during a 0.3 s command. More than three ticks show the event loop ran while
  // the run waited.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  TRecordingConsole console;
  platform::RunAndWait({"sleep 0.3"}, 1, console);
  EXPECT_GT(ticks, 3);
}

// Each worker waits until the other has started, so both must run at once.
TEST(RunAndWait, WorkersRunAtOnceEachWithItsOwnOutput) {
  TTempFolder temp;
  // Each worker creates its own file, then waits up to 200 × 20 ms for the other's file, and exits
  // 99 if it never appears. Run one after the other, the first would end with 99 instead of 3.
  const auto worker = [&](const std::string& mine, const std::string& other, int status) {
    return "touch '" + temp.Path() + "/" + mine + "'; i=0; while [ ! -e '" + temp.Path() + "/" +
           other + "' ] && [ $i -lt 200 ]; do sleep 0.02; i=$((i+1)); done; [ -e '" + temp.Path() +
           "/" + other + "' ] || exit 99; echo " + mine + "; exit " + std::to_string(status);
  };
  TRecordingConsole console;
  const auto outcome =
      RunWithDeadline({worker("first", "second", 3), worker("second", "first", 5)}, console);
  EXPECT_EQ(outcome.ExitStatus, 3u);
  EXPECT_EQ(console.workers, 2u);
  EXPECT_EQ(console.outputs, (std::vector<std::string>{"first\n", "second\n"}));
}

TEST(RunAndWait, FirstFailureInTheOrderGivenIsTheStatus) {
  // The status is the first nonzero one in the order given: in the third case the second worker
  // ends first with 7, yet the result is 2.
  const std::pair<Commands, std::uint32_t> cases[] = {
      {{"exit 0", "exit 0", "exit 0"}, 0},
      {{"exit 0", "exit 4", "exit 6"}, 4},
      {{"sleep 0.2; exit 2", "exit 7"}, 2},  // the one that ends first is not the one that counts
      {{"exit 0", "kill -9 $$"}, 128 + 9},
  };
  for (const auto& [commands, status] : cases) {
    TRecordingConsole console;
    EXPECT_EQ(platform::RunAndWait(commands, 1, console).ExitStatus, status) << commands.back();
    EXPECT_EQ(console.succeeded, status == 0);
  }
}

TEST(RunAndWait, StoppingFromTheConsoleEndsEveryWorkerAndItsChildren) {
  TTempFolder temp;
  Commands commands;
  for (const char* name : {"first", "second"}) {
    commands.push_back("sleep 60 & echo $! > '" + temp.Path() + "/" + name +
                       "'; echo started; wait");
  }
  TRecordingConsole console;
  console.onWrite = [](TRecordingConsole& c) {
    const bool allStarted = std::all_of(c.outputs.begin(), c.outputs.end(), [](auto& output) {
      return output.find("started") != std::string::npos;
    });
    // std::exchange clears stop before calling it, so the console is stopped only once, however
    // often output arrives afterwards.
    if (allStarted && c.stop) std::exchange(c.stop, nullptr)();
  };

  const platform::TRunOutcome outcome = platform::RunAndWait(commands, 1, console);

  EXPECT_TRUE(outcome.Stopped);
  EXPECT_FALSE(console.succeeded);
  for (const char* name : {"first", "second"}) {
    const pid_t child = std::stoi(ReadFile(temp.Path() + "/" + name));
    // The killed sleep gets up to 100 × 20 ms to disappear before it is judged a survivor.
    for (int i = 0; i < 100 && Alive(child); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Alive(child)) << "the parser started by the " << name << " worker survived";
  }
}

// The user closes the console just as the last worker ends, before the run has noticed.
TEST(RunAndWait, AStopAfterEveryWorkerHasEndedIsNoStop) {
  TRecordingConsole console;
  console.onOpen = [](TRecordingConsole& c) {
    siginfo_t ended{};
    // WNOWAIT waits until a child has exited but leaves it unreaped, so stop comes after the
    // worker has ended and before RunAndWait has collected it. The loop retries when a signal
    // interrupts the wait.
    while (::waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    c.stop();
  };
  const platform::TRunOutcome outcome = platform::RunAndWait({"exit 0"}, 1, console);
  EXPECT_FALSE(outcome.Stopped);
  EXPECT_EQ(outcome.ExitStatus, 0u);
  EXPECT_TRUE(console.succeeded);
}

// Descriptors this program inherited without close-on-exec stay out of the commands it starts.
TEST(RunAndWait, InheritedDescriptorsDoNotReachTheCommands) {
  int inherited[2];
  // pipe() gives descriptors without close-on-exec. The shell exits 9 if either number is open in
  // /proc/$$/fd.
  ASSERT_EQ(::pipe(inherited), 0);
  TRecordingConsole console;
  const platform::TRunOutcome outcome = platform::RunAndWait(
      {"for d in " + std::to_string(inherited[0]) + " " + std::to_string(inherited[1]) +
       "; do [ ! -e /proc/$$/fd/$d ] || exit 9; done"},
      1, console);
  ::close(inherited[0]);
  ::close(inherited[1]);
  EXPECT_EQ(outcome.ExitStatus, 0u) << "an inherited descriptor reached the command";
}

// The application may be asked to quit while a run waits; the run still waits for its end.
TEST(RunAndWait, QuittingTheApplicationDoesNotEndTheWait) {
  TTempFolder temp;
  const std::string mark = temp.Path() + "/ended";
  // 99 is not the expected status, so a run that never wrote an outcome fails the check.
  platform::TRunOutcome outcome{99};
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(50, qApp, &QCoreApplication::quit);
    TRecordingConsole console;
    outcome = platform::RunAndWait({"sleep 0.4; echo > '" + mark + "'; exit 6"}, 1, console);
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  EXPECT_EQ(outcome.ExitStatus, 6u);
  EXPECT_TRUE(FileExists(mark));
}

TEST(RunAndWait, StartThatFailsNamesTheCommandAndEndsTheOthers) {
  // Starting this shell fails with E2BIG, whose system message is "Argument list too long", after
  // `sleep 60` has already started.
  const std::string tooLong = "#" + std::string(200'000, 'x');  // beyond one argument's limit
  TRecordingConsole console;
  try {
    platform::RunAndWait({"sleep 60", tooLong}, 1, console);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("Cannot run \"#xxx", 0), 0u) << message.substr(0, 40);
    EXPECT_NE(message.find("Argument list too long"), std::string::npos);
  }
  // No console was opened. waitpid failing with ECHILD means the `sleep 60` worker was ended and
  // reaped: no child remains.
  EXPECT_EQ(console.opened, 0);
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a worker was left behind";
  EXPECT_EQ(errno, ECHILD);
}

TEST(StartHidden, RunsFromTheExactFolderWithoutWaitingOrInput) {
  TTempFolder temp;
  const std::string folder = temp.MakeFolder("from\xFF here");
  const std::string record = temp.Path() + "/where";
  // With `sh -c`, "$0" is the record path. The folder name holds a space and a byte that is not
  // UTF-8, and the script records its working folder and what its standard input is.
  platform::StartHidden({"/bin/sh", "-c", "pwd > \"$0\"; readlink /proc/$$/fd/0 >> \"$0\"", record},
                        folder);
  EXPECT_EQ(AwaitLines(record, 2), folder + "\n/dev/null\n");
}

TEST(OpenFolder, HandsTheExactPathToTheDesktop) {
  TTempFolder temp;
  const std::string record = temp.Path() + "/opened";
  // This script, put first on PATH, takes the place of xdg-open and records its first argument and
  // its standard input.
  temp.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + record +
                                 "'\nreadlink /proc/$$/fd/0 >> '" + record + "'\n");
  std::filesystem::permissions(temp.Path() + "/bin/xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", (temp.Path() + "/bin:" + oldPath).c_str(), 1);
  const std::string folder = temp.MakeFolder("caf\xE9 \xFF");

  platform::OpenFolder(folder);

  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(AwaitLines(record, 2), folder + "\n/dev/null\n");
}

}  // namespace
