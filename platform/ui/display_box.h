#pragma once
// Boxes that only show a value (an item's category, price, subtotal, the grand total): they
// are disabled, so nothing can be typed into them, yet their text must stay easy to read,
// where a style's disabled text is a light grey barely set off from the box.
#include <QColor>

class QWidget;

namespace tarvano {

// Text against its background reads well from this contrast ratio on.
inline constexpr double kMinimumTextContrast = 4.5;
// What a display box aims at: thin anti-aliased glyphs look lighter than their colour.
inline constexpr double kDisplayTextContrast = 7.0;

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white), as the
// accessibility guidelines for the web define it.
double contrastRatio(const QColor& a, const QColor& b);

// Disables the box and gives its disabled text a colour between the box's own text and its
// background, as grey as kDisplayTextContrast against both backgrounds a disabled box may be
// drawn on allows, so it still looks disabled.
void makeDisplayOnly(QWidget* box);

}  // namespace tarvano
