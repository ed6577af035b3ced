// Draws a sentence's layout with Qt, for the window and for PNG pictures.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>

#include "results/TreeLayout.h"

namespace ui {

// The font the layout is measured and drawn in.
QFont TreeFont();
// The layout's text measure for that font.
results::TMeasure TreeMeasure(const QFont& font);
results::TLayoutOptions TreeLayoutOptions(const QFont& font, bool dependencies);

void PaintTree(QPainter& painter, const results::TTreeLayout& layout, const QFont& font);

// The picture at `scale` times the layout's size, on white.
QImage TreeImage(const results::TTreeLayout& layout, const QFont& font, double scale);

}  // namespace ui
