// Names from the file system and messages from elsewhere, shown as they are: never read as markup.
#pragma once

#include <QString>
#include <string>

namespace ui {

// The core's path bytes as the window shows them.
QString ToDisplay(const std::string& bytes);

// Tooltips take markup whenever their text looks like it; this one never does.
QString PlainToolTip(const QString& text);

// A window title that keeps every character, "[*]" included, which Qt would take for the
// modified mark.
QString PlainWindowTitle(const QString& text);

}  // namespace ui
