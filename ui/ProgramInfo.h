#pragma once

#include <QIcon>

namespace ui {

// Titles the application and every message and error box.
inline constexpr const char* kApplicationTitle = "Quillmark 1.0";

// The pictures live in this library's resources, which a static library must load by hand.
void LoadResources();

QIcon ProgramIcon();

}  // namespace ui
