#include "platform/ui/display_box.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tarvano {

namespace {

double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const QColor rgb = c.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor mix(const QColor& a, const QColor& b, double share) {
  const QColor x = a.toRgb(), y = b.toRgb();
  const auto m = [share](double p, double q) { return p + (q - p) * share; };
  return QColor::fromRgbF(float(m(x.redF(), y.redF())), float(m(x.greenF(), y.greenF())), float(m(x.blueF(), y.blueF())));
}

// Its worst contrast against the backgrounds a disabled box may be drawn on.
double worstContrast(const QColor& text, const QPalette& p) {
  return std::min(contrastRatio(text, p.color(QPalette::Disabled, QPalette::Base)),
                  contrastRatio(text, p.color(QPalette::Disabled, QPalette::Window)));
}

// Gives the palette's disabled text the readable grey; false when it had it already.
bool readableDisabledText(QPalette& p) {
  const QColor text = p.color(QPalette::Active, QPalette::Text);
  const QColor background = p.color(QPalette::Disabled, QPalette::Base);
  // From the greyest towards the full text colour, the first that reads well enough.
  QColor chosen = text;
  for (double share = 0.5; share > 0.0; share -= 0.05) {
    const QColor candidate = mix(text, background, share);
    if (worstContrast(candidate, p) >= kDisplayTextContrast) {
      chosen = candidate;
      break;
    }
  }
  if (p.color(QPalette::Disabled, QPalette::Text) == chosen) return false;
  p.setColor(QPalette::Disabled, QPalette::Text, chosen);
  return true;
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void useReadableDisabledText(QWidget* window) {
  // Both palettes a box may be drawn from: a box with a style sheet of its own (a password
  // box) is drawn from the application's, the others from their class's, which only the
  // window's own palette overrides.
  if (QPalette app = QApplication::palette(); readableDisabledText(app)) QApplication::setPalette(app);
  if (QPalette own = window->palette(); readableDisabledText(own)) window->setPalette(own);
}

void makeDisplayOnly(QWidget* box) { box->setDisabled(true); }

}  // namespace tarvano
