#pragma once
// Disabled boxes: nothing can be typed into them, yet their text must stay easy to read,
// where a style's disabled text is a light grey barely set off from the box (1.6 : 1). One
// rule serves every window: each Form (platform/ui/window.h) gives its disabled text a
// readable grey, so a box disabled anywhere, for good (an item's category, price, subtotal)
// or for a while (a stored customer's name), reads well and still looks disabled.
#include <QColor>

class QWidget;

namespace tarvano {

// Text against its background reads well from this contrast ratio on.
inline constexpr double kMinimumTextContrast = 4.5;
// What the disabled text aims at: thin anti-aliased glyphs look lighter than their colour.
inline constexpr double kDisplayTextContrast = 7.0;

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white), as the
// accessibility guidelines for the web define it (WCAG relative luminance).
double contrastRatio(const QColor& a, const QColor& b);

// Gives disabled text a colour between the text's own and its background, as grey as
// kDisplayTextContrast against both backgrounds a disabled box may be drawn on allows: in
// the window's palette, which its controls inherit, and in the application's, from which a
// control with a style sheet of its own is drawn. Every Form applies it as it is made and
// when the desktop's palette changes.
void useReadableDisabledText(QWidget* window);

// A box that only shows a value (an item's category, price, subtotal, the grand total): it
// is disabled, and its window's rule keeps its text readable.
void makeDisplayOnly(QWidget* box);

}  // namespace tarvano
