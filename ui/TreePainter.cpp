/*
 * Supplies the font, text measure and spacing that a tree layout is computed with, and draws the
 * layout in that same font, so measured widths match drawn ones. PaintTree draws the connecting
 * lines first, then the dependency arcs with their relation names, then the labels on top,
 * skipping whatever lies outside the clip. TreeImage runs it into a white image.
 */
#include "ui/TreePainter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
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
  // Every copy of the returned measure shares this one metrics object, which lives as long as any
  // copy does.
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
  options.ArcLabelPadding = 4;
  options.Dependencies = dependencies;
  return options;
}

void PaintTree(QPainter& painter, const results::TTreeLayout& layout, const QFont& font) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font);
  // A sentence of many thousand words is drawn only where it shows.
  const QRectF shown = painter.clipBoundingRect().isEmpty()
                           ? QRectF(0, 0, layout.Width, layout.Height)
                           : painter.clipBoundingRect();
  // Accepts corners in either order and widens the box by 4 on each side, so strokes and arrow
  // heads at the clip's edge still draw; a line from (10, 5) to (2, 5) is tested as -2..14 by
  // 1..9.
  const auto seen = [&](double left, double top, double right, double bottom) {
    return QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                  QPointF(std::max(left, right), std::max(top, bottom)))
        .adjusted(-4, -4, 4, 4)
        .intersects(shown);
  };
  painter.setPen(QPen(kLine, 1));
  for (const results::TSegment& line : layout.Lines)
    if (seen(line.X1, line.Y1, line.X2, line.Y2))
      painter.drawLine(QPointF(line.X1, line.Y1), QPointF(line.X2, line.Y2));
  const auto box = [&](double x, double y, double width) {
    // Centred on x with 2 spare on each side: a width of 40 at x 100 spans 78 to 122.
    return QRectF(x - width / 2 - 2, y, width + 4, layout.LineHeight);
  };
  for (const results::TPlacedArc& arc : layout.Arcs) {
    if (!seen(arc.FromX, arc.Top, arc.ToX, arc.LabelY + layout.LineHeight)) continue;
    painter.setPen(QPen(kArc, 1));
    QPainterPath path(QPointF(arc.FromX, arc.Top));
    path.lineTo(arc.FromX, arc.Bottom);
    // A root arc keeps only its vertical stroke; the others go down, across and back up to the
    // dependent.
    if (!arc.Root) {
      path.lineTo(arc.ToX, arc.Bottom);
      path.lineTo(arc.ToX, arc.Top);
    }
    painter.drawPath(path);
    // The arrow's head, at the dependent's word.
    painter.drawLine(QPointF(arc.ToX - 3, arc.Top + 5), QPointF(arc.ToX, arc.Top));
    painter.drawLine(QPointF(arc.ToX + 3, arc.Top + 5), QPointF(arc.ToX, arc.Top));
    painter.drawText(box(arc.LabelX, arc.LabelY, arc.LabelWidth), Qt::AlignCenter,
                     QString::fromStdString(arc.Relation));
  }
  // Labels come last so that their text and marks lie over the lines and arcs.
  for (const results::TPlacedLabel& label : layout.Labels) {
    if (!seen(label.X - label.Width / 2, label.Y, label.X + label.Width / 2,
              label.Y + layout.LineHeight))
      continue;
    const QRectF where = box(label.X, label.Y, label.Width);
    if (label.Marked) painter.fillRect(where, kMark);
    painter.setPen(Colour(label.Kind));
    painter.drawText(where, Qt::AlignCenter, QString::fromStdString(label.Text));
  }
}

QImage TreeImage(const results::TTreeLayout& layout, const QFont& font, double scale) {
  // The extra pixel keeps the fractional edge of a scaled layout from being cut off by the
  // conversion to int.
  QImage image(static_cast<int>(layout.Width * scale + 1),
               static_cast<int>(layout.Height * scale + 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  PaintTree(painter, layout, font);
  return image;
}

}  // namespace ui
