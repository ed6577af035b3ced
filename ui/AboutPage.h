#pragma once

#include <QTabWidget>

namespace ui {

// Fills `page` with the About page's picture and text the first time `pages` shows it: a window
// that starts on its first page need not load them.
void FillAboutPageWhenShown(QTabWidget& pages, QWidget& page);

}  // namespace ui
