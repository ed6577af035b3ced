#include "ui/DroppedFiles.h"

#include <QDir>
#include <algorithm>

#include "ui/DisplayText.h"

namespace ui {

bool BringsLocalFiles(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

selection::TDroppedItems DroppedItemsOf(const QList<QUrl>& urls) {
  selection::TDroppedItems items;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) {
      ++items.NotLocalFiles;
      continue;
    }
    // As the folder picker gives them: no trailing separator, the system's own separators.
    const QString name = QDir::toNativeSeparators(QDir::cleanPath(url.toLocalFile()));
    // Bytes that are not UTF-8 arrive as U+FFFD on POSIX: the path would name another file.
    if (!SurvivesCoreBytes(name) || name.contains(QChar::ReplacementCharacter)) {
      ++items.InexactNames;
      continue;
    }
    items.Paths.push_back(CoreBytes(name));
  }
  return items;
}

}  // namespace ui
