#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/platform.h"

extern char** environ;

namespace platform {
namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

// A descriptor that becomes readable when the process ends. Called through syscall() since not
// every C library declares it.
int OpenProcessDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

class TFileDescriptor {
 public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~TFileDescriptor() { Close(); }
  TFileDescriptor(TFileDescriptor&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
  }

  int Get() const { return descriptor_; }
  void Close() {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  }

 private:
  int descriptor_ = -1;
};

// How a program is started: with the arguments' exact bytes, standard input from the null
// device, default signal handling and no blocked signals, whatever this program has set up, and
// none of the descriptors that this program itself inherited: a launcher that waits for the end
// of such a pipe would otherwise wait for the whole parse.
class TStart {
 public:
  TStart() {
    ::posix_spawnattr_init(&attributes_);
    ::posix_spawn_file_actions_init(&actions_);
    sigset_t none, all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    flags_ = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  ~TStart() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  TStart(const TStart&) = delete;
  TStart& operator=(const TStart&) = delete;

  // A group of its own, so that ending the group ends whatever the program started too.
  void InNewProcessGroup() {
    flags_ |= POSIX_SPAWN_SETPGROUP;
    ::posix_spawnattr_setpgroup(&attributes_, 0);
  }
  // Away from this program's terminal and its signals, as a program the desktop started.
  void InNewSession() { flags_ |= POSIX_SPAWN_SETSID; }
  void OutputTo(int descriptor) {
    ::posix_spawn_file_actions_adddup2(&actions_, descriptor, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions_, descriptor, STDERR_FILENO);
  }
  // Standard output to the descriptor, error output to the null device.
  void OnlyOutputTo(int descriptor) {
    ::posix_spawn_file_actions_adddup2(&actions_, descriptor, STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  void OutputToNullDevice() {
    ::posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
  }
  void InFolder(const std::string& folder) {
    ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
  }

  // Starts arguments[0], looked up on the search path unless it names a file; 0 or the system's
  // error number.
  int Run(const std::vector<std::string>& arguments, pid_t& pid) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    ::posix_spawnattr_setflags(&attributes_, flags_);
    return ::posix_spawnp(&pid, argv[0], &actions_, &attributes_, argv.data(), environ);
  }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
  short flags_ = 0;
};

// A program left to run on its own. A thread of its own collects it when it ends, so that no
// ended process lingers for the life of this one.
void StartDetached(TStart& start, const std::vector<std::string>& arguments) {
  start.InNewSession();
  pid_t pid = -1;
  if (start.Run(arguments, pid) == 0) std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

struct TWorker {
  pid_t pid = -1;  // until collected at the end of the run; its group keeps this number
  TFileDescriptor output;
  TFileDescriptor exit;  // readable once the worker has ended
  // Declared after the descriptors they watch, so that they go first.
  std::unique_ptr<QSocketNotifier> outputNotifier;
  std::unique_ptr<QSocketNotifier> exitNotifier;
  bool ended = false;
  bool killed = false;  // by the stop, or by another kill of the same signal
  std::uint32_t status = 0;
};

// One RunAndWait: the workers, their output on the way to the console, and their ends.
class TRun {
 public:
  TRun(std::size_t workers, bool shown, TConsole& console)
      : workers_(workers), shown_(shown), console_(console) {}
  // Reached with workers still running only when a start failed: they are ended, not left behind.
  ~TRun() {
    for (TWorker& worker : workers_) {
      if (worker.pid <= 0) continue;
      if (!worker.ended) ::kill(-worker.pid, SIGKILL);
      ::waitpid(worker.pid, nullptr, 0);
    }
  }
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  void Start(std::size_t index, const std::string& commandLine) {
    TWorker& worker = workers_[index];
    int pipe[2] = {-1, -1};
    if (shown_ && ::pipe2(pipe, O_CLOEXEC) != 0) Fail(commandLine, errno);
    worker.output = TFileDescriptor(pipe[0]);
    TFileDescriptor writeEnd(pipe[1]);

    TStart start;
    start.InNewProcessGroup();
    if (shown_) {
      start.OutputTo(writeEnd.Get());
    } else {
      start.OutputToNullDevice();
    }
    if (const int error = start.Run({"/bin/sh", "-c", commandLine}, worker.pid); error != 0)
      Fail(commandLine, error);
    writeEnd.Close();

    worker.exit = TFileDescriptor(OpenProcessDescriptor(worker.pid));
    if (worker.exit.Get() < 0) Fail(commandLine, errno);
    worker.exitNotifier =
        std::make_unique<QSocketNotifier>(worker.exit.Get(), QSocketNotifier::Read);
    QObject::connect(worker.exitNotifier.get(), &QSocketNotifier::activated,
                     [this, index] { CollectStatus(index); });
    if (shown_) {
      ::fcntl(worker.output.Get(), F_SETFL, O_NONBLOCK);
      worker.outputNotifier =
          std::make_unique<QSocketNotifier>(worker.output.Get(), QSocketNotifier::Read);
      QObject::connect(worker.outputNotifier.get(), &QSocketNotifier::activated,
                       [this, index] { ReadOutput(index, kReadSize); });
    }
    ++running_;
  }

  TRunOutcome Wait() {
    if (shown_) console_.Open(workers_.size(), [this] { Stop(); });
    // Only the workers' ends end the wait: a request to quit the application must not, or a
    // run still going would be reported as ended.
    while (running_ > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A stop that came when every worker had already ended by itself ended nothing: the run
    // finished whole.
    TRunOutcome outcome;
    for (TWorker& worker : workers_) {
      ::waitpid(std::exchange(worker.pid, -1), nullptr, 0);
      if (outcome.ExitStatus == 0) outcome.ExitStatus = worker.status;
      if (stopped_ && worker.killed) outcome.Stopped = true;
    }
    if (shown_) console_.Close(outcome.ExitStatus == 0 && !outcome.Stopped);
    return outcome;
  }

 private:
  static constexpr std::size_t kReadSize = 64 * 1024;

  [[noreturn]] static void Fail(const std::string& commandLine, int error) {
    throw std::runtime_error("Cannot run \"" + commandLine + "\". " + Reason(error));
  }

  // Workers are collected only at the end, so their numbers still name their groups here.
  void Stop() {
    stopped_ = true;
    for (const TWorker& worker : workers_) {
      if (worker.pid > 0) ::kill(-worker.pid, SIGKILL);
    }
  }

  // Passes on at most `size` bytes of a worker's output; how many it passed.
  std::size_t ReadOutput(std::size_t index, std::size_t size) {
    TWorker& worker = workers_[index];
    char buffer[kReadSize];
    const ssize_t length = ::read(worker.output.Get(), buffer, std::min(size, sizeof buffer));
    if (length > 0) {
      console_.Write(index, std::string_view(buffer, static_cast<std::size_t>(length)));
      return static_cast<std::size_t>(length);
    }
    if (length == 0 || (errno != EAGAIN && errno != EINTR))
      worker.outputNotifier->setEnabled(false);
    return 0;
  }

  // The status is read but the worker left uncollected, so that Stop can still name its group.
  void CollectStatus(std::size_t index) {
    TWorker& worker = workers_[index];
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(worker.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
      if (info.si_pid == 0) return;  // not ended after all
      worker.status = static_cast<std::uint32_t>(info.si_status);
      // Like a shell: a command ended by a signal reports 128 plus the signal's number.
      if (info.si_code != CLD_EXITED) worker.status += 128;
      worker.killed = info.si_code == CLD_KILLED && info.si_status == SIGKILL;
    } else if (errno == EINTR) {
      return;
    } else {
      worker.status = 255;  // collected by someone else: its status is lost, so it failed
    }
    worker.exitNotifier->setEnabled(false);
    // What it wrote before it ended is shown; what its leftover children write later is not.
    if (worker.outputNotifier && worker.outputNotifier->isEnabled()) {
      int pending = 0;
      if (::ioctl(worker.output.Get(), FIONREAD, &pending) == 0) {
        for (auto left = static_cast<std::size_t>(std::max(pending, 0)); left > 0;) {
          const std::size_t passed = ReadOutput(index, left);
          if (passed == 0) break;
          left -= passed;
        }
      }
      worker.outputNotifier->setEnabled(false);
    }
    worker.ended = true;
    --running_;
  }

  std::vector<TWorker> workers_;
  const bool shown_;
  TConsole& console_;
  std::size_t running_ = 0;
  bool stopped_ = false;
};

}  // namespace

TRunOutcome RunAndWait(const std::vector<std::string>& commandLines, int showCommand,
                       TConsole& console) {
  QCoreApplication::processEvents();
  TRun run(commandLines.size(), showCommand != 0, console);
  for (std::size_t i = 0; i < commandLines.size(); ++i) run.Start(i, commandLines[i]);
  return run.Wait();
}

void StartHidden(const std::vector<std::string>& arguments, const std::string& workingFolder) {
  if (arguments.empty()) return;
  TStart start;
  start.OutputToNullDevice();
  start.InFolder(workingFolder);
  StartDetached(start, arguments);
}

TCapturedRun RunCaptured(const std::vector<std::string>& arguments,
                         const std::string& workingFolder) {
  TCapturedRun run;
  int pipe[2] = {-1, -1};
  if (arguments.empty() || ::pipe2(pipe, O_CLOEXEC) != 0) return run;
  TFileDescriptor readEnd(pipe[0]);
  TFileDescriptor writeEnd(pipe[1]);
  TStart start;
  start.OnlyOutputTo(writeEnd.Get());
  start.InFolder(workingFolder);
  pid_t pid = -1;
  if (start.Run(arguments, pid) != 0) return run;
  writeEnd.Close();
  run.Started = true;
  char buffer[4096];
  for (;;) {
    const ssize_t length = ::read(readEnd.Get(), buffer, sizeof buffer);
    if (length > 0) {
      run.Output.append(buffer, static_cast<std::size_t>(length));
    } else if (length == 0 || errno != EINTR) {
      break;
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.ExitStatus =
      static_cast<std::uint32_t>(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return run;
}

void OpenFolder(const std::string& path) {
  TStart start;
  StartDetached(start, {"xdg-open", path});
}

}  // namespace platform
