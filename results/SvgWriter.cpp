/*
 * Turns a finished layout into one SVG document held in a string: a white background, a grey group
 * of tree lines, a green group of arcs with arrow heads, and one text group holding every label
 * and then every arc's relation name. Coordinates all pass through Number and texts through
 * Escaped, so any bytes in a result still give well-formed XML. Texts are centred on their x and
 * drawn a baseline below their y, so a label's y is the top of its line.
 */
#include "results/SvgWriter.h"

#include <cstdio>

namespace results {
namespace {

// Two decimals, so 3 becomes "3.00" and 12.345 becomes "12.35".
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// The length of the UTF-8 letter at text[at], or 0 where the bytes are not UTF-8.
std::size_t LetterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // Leads 0x80 to 0xC1 (continuation bytes and overlong two-byte starts) and 0xF5 upward give 0;
  // "é" as C3 A9 gives 2.
  const std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
  // A letter cut off by the end of the text, or followed by a byte that is not 10xxxxxx, counts as
  // not UTF-8.
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
  return length;
}

// Markup characters as entities; a byte that is not UTF-8 as U+FFFD, so that every XML reader
// takes the file whatever the result's bytes.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t length = LetterLength(text, at);
    if (length != 1) {
      escaped += length == 0 ? std::string_view("\xEF\xBF\xBD") : text.substr(at, length);
      // A bad byte advances by one only (the loop's ++), so the next byte is tried on its own; a
      // whole letter is copied and skipped.
      at += length == 0 ? 0 : length - 1;
      continue;
    }
    const char c = text[at];
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      // The apostrophe is left as it is, since every attribute here is quoted with double quotes.
      default:
        // Control characters are not allowed in XML at all.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') escaped += c;
    }
  }
  return escaped;
}

// Word and CollapsedWords labels fall to the default, black.
const char* Colour(TLabelKind kind) {
  switch (kind) {
    case TLabelKind::Phrase:
      return "#1f4e9c";
    case TLabelKind::Tag:
      return "#8a3b12";
    case TLabelKind::Note:
      return "#666666";
    default:
      return "#000000";
  }
}

}  // namespace

std::string WriteSvg(const TTreeLayout& layout, const TSvgStyle& style) {
  // With a line height of 20, text sits on a baseline 15 below the top of its line.
  const double baseline = layout.LineHeight * 0.75;
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      Number(layout.Width) + "\" height=\"" + Number(layout.Height) + "\" viewBox=\"0 0 " +
      Number(layout.Width) + " " + Number(layout.Height) +
      "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<g stroke=\"#808080\" stroke-width=\"1\" fill=\"none\">\n";
  for (const TSegment& line : layout.Lines)
    svg += "<line x1=\"" + Number(line.X1) + "\" y1=\"" + Number(line.Y1) + "\" x2=\"" +
           Number(line.X2) + "\" y2=\"" + Number(line.Y2) + "\"/>\n";
  svg += "</g>\n<g stroke=\"#2e7d32\" stroke-width=\"1\" fill=\"none\">\n";
  for (const TPlacedArc& arc : layout.Arcs) {
    // Down from the head's word at Top to Bottom, across to the dependent, back up; a root arc is
    // only the downward stroke.
    svg += "<path d=\"M" + Number(arc.FromX) + " " + Number(arc.Top) + " V" + Number(arc.Bottom) +
           (arc.Root ? "" : " H" + Number(arc.ToX) + " V" + Number(arc.Top)) + "\"/>\n";
    // The arrow's head, at the dependent's word.
    svg += "<path d=\"M" + Number(arc.ToX - 3) + " " + Number(arc.Top + 5) + " L" +
           Number(arc.ToX) + " " + Number(arc.Top) + " L" + Number(arc.ToX + 3) + " " +
           Number(arc.Top + 5) + "\"/>\n";
  }
  svg += "</g>\n<g font-family=\"" + Escaped(style.FontFamily) + "\" font-size=\"" +
         Number(style.FontSize) + "\" text-anchor=\"middle\">\n";
  for (const TPlacedLabel& label : layout.Labels) {
    // The highlight reaches 2 units past the measured text on each side and covers the label's
    // whole line.
    if (label.Marked)
      svg += "<rect x=\"" + Number(label.X - label.Width / 2 - 2) + "\" y=\"" + Number(label.Y) +
             "\" width=\"" + Number(label.Width + 4) + "\" height=\"" + Number(layout.LineHeight) +
             "\" fill=\"#ffe066\"/>\n";
    svg += "<text x=\"" + Number(label.X) + "\" y=\"" + Number(label.Y + baseline) + "\" fill=\"" +
           Colour(label.Kind) + "\">" + Escaped(label.Text) + "</text>\n";
  }
  // Relation names are written inside the text group, so they take its font and centring.
  for (const TPlacedArc& arc : layout.Arcs)
    svg += "<text x=\"" + Number(arc.LabelX) + "\" y=\"" + Number(arc.LabelY + baseline) +
           "\" fill=\"#2e7d32\">" + Escaped(arc.Relation) + "</text>\n";
  return svg + "</g>\n</svg>\n";
}

}  // namespace results
