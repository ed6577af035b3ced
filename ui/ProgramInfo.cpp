#include "ui/ProgramInfo.h"

// Q_INIT_RESOURCE must not be called from inside a namespace.
static void LoadQuillmarkResources() { Q_INIT_RESOURCE(quillmark); }

namespace ui {

void LoadResources() {
  static const bool loaded = (LoadQuillmarkResources(), true);
  (void)loaded;
}

QIcon ProgramIcon() {
  LoadResources();
  QIcon icon;
  // With their sizes given, no picture is read before one is drawn.
  for (const int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/quillmark/icon-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace ui
