#include "ui/ProgramInfo.h"

#include <QIconEngine>

// Q_INIT_RESOURCE must not be called from inside a namespace.
static void LoadQuillmarkResources() { Q_INIT_RESOURCE(quillmark); }

namespace ui {

void LoadResources() {
  static const bool loaded = (LoadQuillmarkResources(), true);
  (void)loaded;
}

namespace {

// Qt decodes every picture as soon as it is added to an icon, sizes given or not: six PNGs read
// before the window could paint. This engine adds them when the icon is first drawn or asked for
// its sizes, so a platform that shows the icon late, or never, does not wait for them.
class TProgramIconEngine final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Pictures().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Pictures().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Pictures().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Pictures().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Pictures().availableSizes(mode, state);
  }
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("quillmark"); }
  QIconEngine* clone() const override { return new TProgramIconEngine(*this); }

 private:
  QIcon& Pictures() {
    if (pictures_.isNull()) {
      for (const int size : {16, 32, 48, 64, 128, 256})
        pictures_.addFile(QStringLiteral(":/quillmark/icon-%1.png").arg(size), QSize(size, size));
    }
    return pictures_;
  }

  QIcon pictures_;
};

}  // namespace

QIcon ProgramIcon() {
  LoadResources();
  return QIcon(new TProgramIconEngine);
}

}  // namespace ui
