#pragma once

#include <QIcon>

namespace ui {

// Titles the application and every message and error box.
inline constexpr const char* kApplicationTitle = "Quillmark 1.0";

inline QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/quillmark/icon-%1.png").arg(size));
  return icon;
}

}  // namespace ui
