/*
 * Paints the account windows' pictures with QPainter onto transparent pixmaps of the size the
 * caller asks for, so every call draws afresh at that size. A shared palette, the canvas and font
 * helpers keep the banner, panel and emblems matched, and drawHouse fits the roof mark into a
 * square box that the banner derives from its own height. Every drawing function makes its own
 * painter on the pixmap it returns.
 */
#include "accounts/ui/account_art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tarvano::art {

namespace {

const QColor kTeal(0x1f, 0x5f, 0x6b);
const QColor kDeepTeal(0x17, 0x48, 0x50);
const QColor kOchre(0xd9, 0x9a, 0x4e);
const QColor kPaper(0xf7, 0xf3, 0xec);
const QColor kSand(0xe6, 0xdd, 0xcd);
const QColor kLightText(0xe9, 0xf1, 0xf1);

// Filled transparent first, because a new QPixmap holds undefined pixels, so any area a picture
// leaves unpainted is see-through.
QPixmap canvas(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void antialiased(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
}

// Sized in pixels, not points, so text follows the picture's height rather than the screen's
// resolution; a spacing of 0 keeps the font's own letter spacing.
QFont pixelFont(int pixels, QFont::Weight weight = QFont::Normal, qreal spacing = 0) {
  QFont f;
  f.setPixelSize(pixels);
  f.setWeight(weight);
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

// The program's roof over a house front, in a box whose height is about its width.
void drawHouse(QPainter& p, const QRectF& box, qreal stroke) {
  // The roof runs from the left edge at 48% of the height up to the top centre and down to the
  // right edge; the walls stand at 16% and 84% of the width from 46% down; the door spans 42% to
  // 58% of the width up to 68%.
  const qreal x = box.left(), y = box.top(), w = box.width(), h = box.height();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kOchre, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(x, y + h * 0.48), QPointF(x + w / 2, y), QPointF(x + w, y + h * 0.48)}));
  p.setPen(QPen(kLightText, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(x + w * 0.16, y + h * 0.46), QPointF(x + w * 0.16, y + h),
                            QPointF(x + w * 0.84, y + h), QPointF(x + w * 0.84, y + h * 0.46)}));
  p.drawPolyline(QPolygonF({QPointF(x + w * 0.42, y + h), QPointF(x + w * 0.42, y + h * 0.68),
                            QPointF(x + w * 0.58, y + h * 0.68), QPointF(x + w * 0.58, y + h)}));
}

}  // namespace

QPixmap banner(QSize size, const QString& heading, const QString& note) {
  QPixmap pixmap = canvas(size);
  QPainter p(&pixmap);
  antialiased(p);
  // A diagonal gradient, deep teal at the top left turning to teal at the bottom right.
  QLinearGradient ground(0, 0, size.width(), size.height());
  ground.setColorAt(0, kDeepTeal);
  ground.setColorAt(1, kTeal);
  p.fillRect(pixmap.rect(), ground);

  // Faint roofs rising from the bottom edge, as on the cover picture.
  for (int i = 0; i < 4; ++i) {
    QColor line = i % 2 ? kOchre : kLightText;
    // An alpha of 28 out of 255 keeps the roofs faint; the colour alternates between ochre and
    // light text with i.
    line.setAlpha(28);
    p.setPen(QPen(line, 2));
    // Each roof is 1.6 banner heights wide and rises 0.38 of its width; they start at 42% of the
    // width and step 0.45 widths apart, so neighbours overlap. For a 380 by 60 banner, w = 96 and
    // x = 159.6, 202.8, 246, 289.2, peaks 36.48 above the bottom, and the last roof runs past the
    // right edge.
    const qreal w = size.height() * 1.6, x = size.width() * 0.42 + i * w * 0.45;
    p.drawPolyline(QPolygonF({QPointF(x, size.height()), QPointF(x + w / 2, size.height() - w * 0.38),
                              QPointF(x + w, size.height())}));
  }

  // The mark is a square 46% of the banner height, vertically centred and inset 0.34 heights. For
  // a height of 60 it is 27.6 wide at (20.4, 16.2), and the stroke is max(2, 1.97) = 2.
  const qreal mark = size.height() * 0.46;
  const QRectF markBox(size.height() * 0.34, (size.height() - mark) / 2, mark, mark);
  drawHouse(p, markBox, std::max(2.0, mark / 14));
  // Text begins 0.26 heights right of the mark and stops 8 pixels short of the right edge.
  const qreal textLeft = markBox.right() + size.height() * 0.26;
  const QRectF textBox(textLeft, 0, size.width() - textLeft - 8, size.height());
  p.setPen(Qt::white);
  p.setFont(pixelFont(int(size.height() * 0.27), QFont::DemiBold, 1));
  // The heading sits on the bottom of the upper 60% and the note hangs from 62% down, so a 2% gap
  // parts them; at height 60 the heading font is 16 pixels.
  p.drawText(textBox.adjusted(0, 0, 0, -size.height() * 0.40), Qt::AlignLeft | Qt::AlignBottom, heading);
  p.setPen(kSand);
  // The 11-pixel floor keeps the note readable on short banners; at height 60 the scaled size
  // would be only 9.
  p.setFont(pixelFont(std::max(11, int(size.height() * 0.16)), QFont::Normal, 1));
  p.drawText(textBox.adjusted(0, size.height() * 0.62, 0, 0), Qt::AlignLeft | Qt::AlignTop, note);
  // A thin ochre rule where the banner meets the panel.
  p.fillRect(QRectF(0, size.height() - 3, size.width(), 3), kOchre);
  return pixmap;
}

QPixmap panel(QSize size, bool framed) {
  QPixmap pixmap = canvas(size);
  QPainter p(&pixmap);
  // A vertical gradient from paper at the top to sand at the bottom.
  QLinearGradient ground(0, 0, 0, size.height());
  ground.setColorAt(0, kPaper);
  ground.setColorAt(1, kSand);
  p.fillRect(pixmap.rect(), ground);
  if (framed) {
    p.setPen(QPen(kTeal, 1));
    // The lines lie on the last pixel column and row (size minus 1), so they fall inside the
    // pixmap; no top line is drawn.
    const int r = size.width() - 1, b = size.height() - 1;
    p.drawLine(0, 0, 0, b);
    p.drawLine(0, b, r, b);
    p.drawLine(r, b, r, 0);
  }
  return pixmap;
}

QPixmap personEmblem(int side) {
  QPixmap pixmap = canvas({side, side});
  QPainter p(&pixmap);
  antialiased(p);
  p.setPen(Qt::NoPen);
  p.setBrush(kTeal);
  // The head is a circle 36% of the side across, centred horizontally (0.32 + 0.18 = 0.5) near the
  // top.
  p.drawEllipse(QRectF(side * 0.32, side * 0.08, side * 0.36, side * 0.36));
  QPainterPath shoulders;
  shoulders.moveTo(side * 0.12, side * 0.94);
  // The shoulders curve from 12% to 88% of the width and are closed along their base at 94% of the
  // height.
  shoulders.cubicTo(side * 0.12, side * 0.52, side * 0.88, side * 0.52, side * 0.88, side * 0.94);
  shoulders.closeSubpath();
  p.drawPath(shoulders);
  return pixmap;
}

QPixmap keyEmblem(int side) {
  QPixmap pixmap = canvas({side, side});
  QPainter p(&pixmap);
  antialiased(p);
  // The stroke is at least 2 pixels, otherwise a ninth of the side, so small emblems keep a
  // visible outline.
  const qreal stroke = std::max(2.0, side / 9.0);
  p.setPen(QPen(kOchre, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(side * 0.08, side * 0.30, side * 0.38, side * 0.38));
  // The shaft starts at the ring's right edge (0.08 + 0.38) at the ring's centre height, and two
  // teeth hang from it, 0.21 and 0.15 of the side long.
  p.drawLine(QPointF(side * 0.46, side * 0.49), QPointF(side * 0.92, side * 0.49));
  p.drawLine(QPointF(side * 0.78, side * 0.49), QPointF(side * 0.78, side * 0.70));
  p.drawLine(QPointF(side * 0.64, side * 0.49), QPointF(side * 0.64, side * 0.64));
  return pixmap;
}

}  // namespace tarvano::art
