#include <windows.h>

#include <QCoreApplication>
#include <stdexcept>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"
#include "platform/windows/Interpreter.h"
#include "platform/windows/SystemError.h"

namespace platform {
namespace {

// The status of a process whose console the user closed.
constexpr DWORD kConsoleClosed = 0xC000013A;

// The workers of one run. A job holds each worker with everything it starts, so that ending
// the job also ends the parser that a script has started.
class TWorkers {
 public:
  TWorkers() : job_(::CreateJobObjectA(nullptr, nullptr)) {}
  ~TWorkers() {
    for (const HANDLE process : processes_)
      if (process) ::CloseHandle(process);
    if (job_) ::CloseHandle(job_);
  }
  TWorkers(const TWorkers&) = delete;
  TWorkers& operator=(const TWorkers&) = delete;

  void Start(const std::string& commandLine, int showCommand) {
    const std::wstring interpreter = Interpreter();
    std::wstring line =
        WideFromCore("cmd " + std::string(kInterpreterSwitches) + " \"" + commandLine + "\"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION process{};
    // Windows takes at most 32,767 characters, Wine more; a longer line never runs on either.
    const bool fits = line.size() < 32767;
    // Suspended until it is in the job, so nothing it starts can escape the job.
    if (!fits || !::CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, FALSE,
                                   CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED,
                                   nullptr, nullptr, &startup, &process)) {
      const DWORD error = fits ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
      EndAll();
      throw std::runtime_error("Cannot run \"" + commandLine + "\". " + SystemMessage(error));
    }
    if (job_) ::AssignProcessToJobObject(job_, process.hProcess);
    ::ResumeThread(process.hThread);
    ::CloseHandle(process.hThread);
    processes_.push_back(process.hProcess);
    statuses_.push_back(0);
  }

  // Ends every worker, as closing one of their consoles does.
  void Stop() { EndAll(); }

  // Waits for every worker, handling window events as they come and at least every 100 ms.
  TRunOutcome Wait() {
    TRunOutcome outcome;
    std::vector<std::size_t> running;
    for (std::size_t i = 0; i < processes_.size(); ++i) running.push_back(i);
    while (!running.empty()) {
      // One wait takes 63 handles at most; the rest are looked at each time it wakes.
      std::vector<HANDLE> handles;
      for (const std::size_t i : running)
        if (handles.size() < MAXIMUM_WAIT_OBJECTS - 1) handles.push_back(processes_[i]);
      ::MsgWaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, 100,
                                  QS_ALLINPUT);
      QCoreApplication::processEvents();
      for (auto i = running.begin(); i != running.end();) {
        if (::WaitForSingleObject(processes_[*i], 0) != WAIT_OBJECT_0) {
          ++i;
          continue;
        }
        DWORD status = 0;
        ::GetExitCodeProcess(processes_[*i], &status);
        statuses_[*i] = status;
        i = running.erase(i);
        if (status == kConsoleClosed && !outcome.Stopped) {
          outcome.Stopped = true;
          EndAll();
        }
      }
    }
    for (const DWORD status : statuses_) {
      if (status != 0) {
        outcome.ExitStatus = status;
        break;
      }
    }
    return outcome;
  }

 private:
  static std::wstring Interpreter() {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length) + L"\\cmd.exe";
  }

  void EndAll() {
    if (job_) ::TerminateJobObject(job_, kConsoleClosed);
    for (const HANDLE process : processes_) ::TerminateProcess(process, kConsoleClosed);
  }

  HANDLE job_;
  std::vector<HANDLE> processes_;
  std::vector<DWORD> statuses_;
};

}  // namespace

TRunOutcome RunAndWait(const std::vector<std::string>& commandLines, int showCommand,
                       TConsole& console) {
  QCoreApplication::processEvents();
  TWorkers workers;
  for (const std::string& commandLine : commandLines) workers.Start(commandLine, showCommand);
  console.Open(commandLines.size(), [&workers] { workers.Stop(); });
  const TRunOutcome outcome = workers.Wait();
  console.Close(outcome.ExitStatus == 0 && !outcome.Stopped);
  return outcome;
}

}  // namespace platform
