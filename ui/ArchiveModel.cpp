/*
 * Opens a models archive on a worker thread, lets the person pick a model, then unpacks it on
 * another worker. Both steps share one TWorkControl, which the archive reads through goOn, so
 * cancelling the dialog turns into TStopped from the work.
 */
#include "ui/ArchiveModel.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <future>

#include "jobs/ParserInterface.h"
#include "platform/platform.h"
#include "ui/BackgroundWork.h"
#include "ui/DisplayText.h"

namespace ui {

namespace {

// Runs `work` on a thread while the window stays alive behind a progress box; nothing when the
// person cancelled it. What the work throws is thrown here.
template <typename TWork>
auto WithProgress(QWidget* owner, const QString& label, TWorkControl& control, TWork work)
    -> std::optional<decltype(work())> {
  // The control is reused by both steps, so the earlier fraction and stop flag are cleared here.
  control.Reset();
  auto result = std::async(std::launch::async, std::move(work));
  // The range is 0 to 1000: a fraction of 0.25 shows as 250.
  QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 1000, owner);
  progress.setObjectName(QStringLiteral("ArchiveProgress"));
  progress.setWindowModality(Qt::WindowModal);
  // Work that ends within 400 ms never shows the box.
  progress.setMinimumDuration(400);
  // Without these, reaching the maximum would hide or reset the box before the loop has quit.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  QObject::connect(&progress, &QProgressDialog::canceled, [&control] { control.Stop(); });
  QEventLoop loop;
  QTimer poll;
  // The loop quits only when the future is ready, so after a cancel it still waits for the work to
  // notice and end.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    progress.setValue(static_cast<int>(control.Fraction() * 1000));
    if (result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) loop.quit();
  });
  poll.start(50);
  // Runs a local event loop so the window keeps repainting and the Cancel button works.
  loop.exec();
  try {
    // get() returns the work's value or rethrows what it threw. A TStopped becomes "nothing".
    return result.get();
  } catch (const modelarchive::TStopped&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> ModelFromArchive(TQtDesktop& desktop, QWidget* owner,
                                            const std::string& archive) {
  TWorkControl control;
  const modelarchive::TGoOn goOn = [&control](std::uint64_t done, std::uint64_t total) {
    return control.GoOn(done, total);
  };
  auto opened = WithProgress(
      owner, QStringLiteral("Reading the models in \"%1\"...").arg(ToDisplay(archive)), control,
      [&] { return std::make_shared<modelarchive::TModelArchive>(archive, goOn); });
  if (!opened) return std::nullopt;
  const modelarchive::TModelArchive& models = **opened;
  const auto chosen = desktop.ChooseArchiveModel(archive, models.Models());
  if (!chosen) return std::nullopt;
  // The folder ends with the separator so that Unpack can append names to it.
  const std::string folder =
      platform::UserDataFolder() + std::string(jobs::kModelsFolder) + platform::PathSeparator();
  // The result carries the unpacked model's path, or nothing when this step was cancelled.
  return WithProgress(
      owner, QStringLiteral("Unpacking %1...").arg(ToDisplay(models.Models()[*chosen].FileName)),
      control, [&] { return models.Unpack(*chosen, folder); });
}

}  // namespace ui
