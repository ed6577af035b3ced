#include "ui/TreePainter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <memory>

namespace ui {
namespace {

QColor Colour(results::TLabelKind kind) {
  switch (kind) {
    case results::TLabelKind::Phrase:
      return QColor(0x1f, 0x4e, 0x9c);
    case results::TLabelKind::Tag:
      return QColor(0x8a, 0x3b, 0x12);
    case results::TLabelKind::Note:
      return QColor(0x66, 0x66, 0x66);
    default:
      return Qt::black;
  }
}

const QColor kLine(0x80, 0x80, 0x80);
const QColor kArc(0x2e, 0x7d, 0x32);
const QColor kMark(0xff, 0xe0, 0x66);

}  // namespace

QFont TreeFont() {
  QFont font;
  font.setPixelSize(13);
  return font;
}

results::TMeasure TreeMeasure(const QFont& font) {
  auto metrics = std::make_shared<QFontMetricsF>(font);
  return [metrics](std::string_view text) {
    return metrics->horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
}

results::TLayoutOptions TreeLayoutOptions(const QFont& font, bool dependencies) {
  results::TLayoutOptions options;
  options.LineHeight = QFontMetricsF(font).height();
  // Room for a relation's name under each arc, clear of the next arc's line.
  options.ArcStep = options.LineHeight + 4;
  options.Dependencies = dependencies;
  return options;
}

void PaintTree(QPainter& painter, const results::TTreeLayout& layout, const QFont& font) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font);
  painter.setPen(QPen(kLine, 1));
  for (const results::TSegment& line : layout.Lines)
    painter.drawLine(QPointF(line.X1, line.Y1), QPointF(line.X2, line.Y2));
  painter.setPen(QPen(kArc, 1));
  for (const results::TPlacedArc& arc : layout.Arcs) {
    QPainterPath path(QPointF(arc.FromX, arc.Top));
    path.lineTo(arc.FromX, arc.Bottom);
    path.lineTo(arc.ToX, arc.Bottom);
    path.lineTo(arc.ToX, arc.Top);
    painter.drawPath(path);
    painter.drawLine(QPointF(arc.ToX - 3, arc.Top + 5), QPointF(arc.ToX, arc.Top));
    painter.drawLine(QPointF(arc.ToX + 3, arc.Top + 5), QPointF(arc.ToX, arc.Top));
  }
  const auto box = [&](double x, double y, double width) {
    return QRectF(x - width / 2 - 2, y, width + 4, layout.LineHeight);
  };
  for (const results::TPlacedArc& arc : layout.Arcs) {
    const QString relation = QString::fromStdString(arc.Relation);
    const double width = QFontMetricsF(font).horizontalAdvance(relation);
    painter.drawText(box((arc.FromX + arc.ToX) / 2, arc.Bottom, width), Qt::AlignCenter, relation);
  }
  for (const results::TPlacedLabel& label : layout.Labels) {
    const QRectF where = box(label.X, label.Y, label.Width);
    if (label.Marked) painter.fillRect(where, kMark);
    painter.setPen(Colour(label.Kind));
    painter.drawText(where, Qt::AlignCenter, QString::fromStdString(label.Text));
  }
}

QImage TreeImage(const results::TTreeLayout& layout, const QFont& font, double scale) {
  QImage image(static_cast<int>(layout.Width * scale + 1),
               static_cast<int>(layout.Height * scale + 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  PaintTree(painter, layout, font);
  return image;
}

}  // namespace ui
