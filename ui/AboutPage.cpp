/*
 * Runs the generated setup once, on the first tab change that makes the page current; the page
 * having a layout marks it as built.
 */
#include "ui/AboutPage.h"

#include "ui_AboutPage.h"

namespace ui {

void FillAboutPageWhenShown(QTabWidget& pages, QWidget& page) {
  QObject::connect(&pages, &QTabWidget::currentChanged, &page, [&pages, &page] {
    if (pages.currentWidget() == &page && !page.layout()) Ui::TAboutPage().setupUi(&page);
  });
}

}  // namespace ui
