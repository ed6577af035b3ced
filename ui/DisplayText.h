// Names from the file system and messages from elsewhere, shown as they are: never read as markup.
#pragma once

#include <QString>
#include <string>

namespace ui {

// The core's path bytes as the window shows them. The core holds UTF-8 (on POSIX by convention:
// bytes that are not UTF-8 show as U+FFFD).
QString ToDisplay(const std::string& bytes);

// Text from the window in the core's encoding.
std::string CoreBytes(const QString& text);

// Whether a name from Qt comes back from the core's bytes as itself; one that does not (half a
// surrogate pair) would name another file there.
bool SurvivesCoreBytes(const QString& name);

// Tooltips take markup whenever their text looks like it; this one never does.
QString PlainToolTip(const QString& text);

// A window title that keeps every character, "[*]" included, which Qt would take for the
// modified mark.
QString PlainWindowTitle(const QString& text);

}  // namespace ui
