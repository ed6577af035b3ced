// A sentence's picture as an SVG document, drawn from its layout as the window draws it.
#pragma once

#include <string>

#include "results/TreeLayout.h"

namespace results {

struct TSvgStyle {
  std::string FontFamily = "sans-serif";
  double FontSize = 12;  // in the layout's units
};

std::string WriteSvg(const TTreeLayout& layout, const TSvgStyle& style);

}  // namespace results
