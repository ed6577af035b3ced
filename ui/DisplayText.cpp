#include "ui/DisplayText.h"

#include <QFile>
#include <QTextDocument>

namespace ui {

QString ToDisplay(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }

QString PlainToolTip(const QString& text) { return Qt::convertFromPlainText(text); }

QString PlainWindowTitle(const QString& text) {
  return QString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace ui
