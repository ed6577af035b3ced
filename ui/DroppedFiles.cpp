#include "ui/DroppedFiles.h"

#include <QDir>
#include <QFile>
#include <algorithm>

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
    const QByteArray bytes = QFile::encodeName(name);
    // A letter outside the ANSI code page would become another one on Windows, and bytes that are
    // not UTF-8 arrive as U+FFFD on POSIX: either way the path would name another file.
    if (QFile::decodeName(bytes) != name || name.contains(QChar::ReplacementCharacter)) {
      ++items.InexactNames;
      continue;
    }
    items.Paths.push_back(bytes.toStdString());
  }
  return items;
}

}  // namespace ui
