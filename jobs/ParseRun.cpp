#include "jobs/ParseRun.h"

#include <optional>

#include "jobs/ElapsedTime.h"
#include "jobs/ParseScript.h"

namespace jobs {
namespace {

class TScopeExit {
 public:
  explicit TScopeExit(std::function<void()> action) : action_(std::move(action)) {}
  ~TScopeExit() { action_(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  std::function<void()> action_;
};

}  // namespace

void ParseRun(selection::TTextList& list, const TRunSettings& settings, TWindowOps& window,
              const TRunner& runner) {
  const std::uint32_t startTicks = platform::TickCount();
  const TScriptDialect& dialect = NativeDialect();
  TParseScript script(dialect, settings.ModelPath, settings.OneFile, settings.ProgramFolder);
  const std::string scriptPath = settings.ProgramFolder + std::string(dialect.ScriptName);

  window.ShowProgress(true);
  window.SetProgressMaximum(settings.SelectedCount);
  window.SetProgressPosition(0);
  window.SetWindowEnabled(false);
  const TScopeExit cleanUp([&] {
    // The busy timer stops here too, so that a failed run leaves nothing ticking.
    window.StopBusyTimer();
    window.ShowProgress(false);
    window.SetWindowEnabled(true);
    platform::RemoveFile(scriptPath);
  });

  for (int i = 0; i < list.Count(); ++i) {
    if (!list.Entry(i).Checked) continue;
    window.SelectEntry(i);
    window.StepProgress();
    script.AddText(list.Entry(i).Path);
  }

  std::optional<std::string> combinedName;
  if (settings.OneFile) {
    combinedName = window.AskCombinedName(list.CurrentFolder());
    if (combinedName) script.AddCombinedCommand(*combinedName);
  }

  const std::string text = std::move(script).Finish();
  if (text.empty()) return;
  WriteScript(scriptPath, text);
  window.SetProgressMaximum(100);
  window.StartBusyTimer();

  const platform::TRunOutcome outcome =
      runner({ScriptCommandLine(dialect, scriptPath)}, 1, window.Console(scriptPath));
  const std::uint32_t exitStatus = outcome.ExitStatus;
  const std::uint32_t endTicks = platform::TickCount();
  window.StopBusyTimer();
  window.ShowProgress(false);
  if (exitStatus != 0 || outcome.Stopped) {
    window.ShowMessage("The parsing failed with exit status " +
                       std::to_string(static_cast<std::int32_t>(exitStatus)) + ".");
    return;
  }
  window.ShowMessage(std::to_string(settings.SelectedCount) + " file(s), " +
                     FormatSeconds(ElapsedSeconds(startTicks, endTicks), LocaleDecimalSeparator()) +
                     " second(s)!");
  window.OpenFolder(combinedName
                        ? combinedName->substr(0, combinedName->rfind(dialect.PathSeparator) + 1)
                        : list.CurrentFolder());
}

}  // namespace jobs
