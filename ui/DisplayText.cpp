/*
 * Converts between the core's UTF-8 path bytes and QString, and keeps text from being read as
 * tooltip markup or as a title's modified mark.
 */
#include "ui/DisplayText.h"

#include <QTextDocument>

namespace ui {

QString ToDisplay(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string CoreBytes(const QString& text) { return text.toUtf8().toStdString(); }

bool SurvivesCoreBytes(const QString& name) { return QString::fromUtf8(name.toUtf8()) == name; }

QString PlainToolTip(const QString& text) { return Qt::convertFromPlainText(text); }

QString PlainWindowTitle(const QString& text) {
  // Doubling each "[*]" makes Qt show it literally.
  return QString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace ui
