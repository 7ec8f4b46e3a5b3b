// Draws the program's artwork into a folder: the cover picture "logo.jpg", the small logo
// "print.jpg" that the printed sheets show, the band "about.jpg" across the top of the About
// window, and the tray icon "tarvano.ico".
//
//   tarvano_make_art <folder>
//
// The results are committed; the build only copies them. Run this again after changing the
// drawing (it needs the WenQuanYi Micro Hei and DejaVu Sans fonts for the same look).
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>

#include <array>
#include <cstdio>

namespace {

const QColor kTeal(0x1f, 0x5f, 0x6b);
const QColor kSoftTeal(0x3c, 0x8d, 0x93);
const QColor kOchre(0xd9, 0x9a, 0x4e);
const QColor kPaper(0xf7, 0xf3, 0xec);
const QColor kSand(0xe6, 0xdd, 0xcd);
const QColor kInk(0x2b, 0x3a, 0x42);
const QColor kGrey(0x7a, 0x86, 0x8c);

const QString kLatinFont = QStringLiteral("DejaVu Sans");
const QString kChineseFont = QStringLiteral("WenQuanYi Micro Hei");

QFont font(const QString& family, int pixels, QFont::Weight weight = QFont::Normal, qreal spacing = 0) {
  QFont f(family);
  f.setPixelSize(pixels);
  f.setWeight(weight);
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void drawLabel(QPainter& p, const QColor& colour, const QFont& f, const QRectF& box, int align,
               const QString& text) {
  p.setPen(colour);
  p.setFont(f);
  p.drawText(box, align, text);
}

// The mark: a roof over a house body with a door, in a w × h box at the origin.
QPainterPath roofPath(qreal w, qreal h) {
  QPainterPath roof;
  roof.moveTo(0, h * 0.48);
  roof.lineTo(w * 0.5, 0);
  roof.lineTo(w, h * 0.48);
  return roof;
}

void drawMark(QPainter& p, QRectF box, qreal stroke) {
  p.save();
  p.translate(box.topLeft());
  QPen roofPen(kOchre, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(roofPen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(roofPath(box.width(), box.height()));
  QPen bodyPen(kTeal, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(bodyPen);
  const qreal w = box.width(), h = box.height();
  QPainterPath body;
  body.moveTo(w * 0.16, h * 0.46);
  body.lineTo(w * 0.16, h);
  body.lineTo(w * 0.84, h);
  body.lineTo(w * 0.84, h * 0.46);
  p.drawPath(body);
  p.drawLine(QPointF(w * 0.42, h), QPointF(w * 0.42, h * 0.68));
  p.drawLine(QPointF(w * 0.42, h * 0.68), QPointF(w * 0.58, h * 0.68));
  p.drawLine(QPointF(w * 0.58, h * 0.68), QPointF(w * 0.58, h));
  p.restore();
}

// Smooth painting on the warm paper ground, shading from paper at the top left to sand at `sandEnd`.
void paintPaper(QPainter& p, const QRect& area, QPointF sandEnd) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient ground(QPointF(0, 0), sandEnd);
  ground.setColorAt(0, kPaper);
  ground.setColorAt(1, kSand);
  p.fillRect(area, ground);
}

QImage drawCover() {
  const QSize size(1200, 700);
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  paintPaper(p, image.rect(), QPointF(0, size.height()));

  // A wide, faint glow behind the title keeps the centre calm and light.
  QRadialGradient glow(QPointF(600, 300), 520);
  glow.setColorAt(0, QColor(255, 255, 255, 170));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillRect(image.rect(), glow);

  // Faint roof lines rising across the lower part, like a street of houses.
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 7; ++i) {
    const qreal w = 260 + 40 * (i % 3);
    const qreal x = -60 + i * 190;
    const qreal base = 700 - 40 * (i % 2);
    QColor line = i % 3 == 1 ? kOchre : kSoftTeal;
    line.setAlpha(38);
    p.setPen(QPen(line, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath roof;
    roof.moveTo(x, base);
    roof.lineTo(x + w / 2, base - w * 0.42);
    roof.lineTo(x + w, base);
    p.drawPath(roof);
  }

  // A band of teal along the bottom edge with the version.
  const QRectF band(40, 664, 1120, 36);
  const QColor bandText(0xe9, 0xf1, 0xf1);
  p.fillRect(QRectF(0, 664, 1200, 36), kTeal);
  drawLabel(p, bandText, font(kChineseFont, 16, QFont::Normal, 2), band, Qt::AlignVCenter | Qt::AlignLeft,
            QStringLiteral("客户管理 · 工程报价 · 明细打印"));
  drawLabel(p, bandText, font(kChineseFont, 16, QFont::Normal, 2), band, Qt::AlignVCenter | Qt::AlignRight,
            QStringLiteral("TarvanoV2.0"));

  drawMark(p, QRectF(555, 150, 90, 78), 7);
  drawLabel(p, kInk, font(kLatinFont, 104, QFont::Light, 6), QRectF(0, 240, 1200, 140), Qt::AlignCenter,
            QStringLiteral("Tarvano"));
  p.setPen(QPen(kOchre, 2));
  p.drawLine(QPointF(540, 400), QPointF(660, 400));
  drawLabel(p, kTeal, font(kChineseFont, 40, QFont::Normal, 10), QRectF(0, 418, 1200, 64), Qt::AlignCenter,
            QStringLiteral("家装工程报价系统"));
  drawLabel(p, kGrey, font(kLatinFont, 17, QFont::Normal, 3), QRectF(0, 490, 1200, 30), Qt::AlignCenter,
            QStringLiteral("HOME RENOVATION QUOTATIONS"));
  return image;
}

struct MarkPlace {
  QRectF box;
  qreal stroke;
};
struct TextPlace {
  QFont font;
  QRectF box;
};

// The mark with the name beside it and the line of Chinese under the name.
void drawSignature(QPainter& p, const MarkPlace& mark, const TextPlace& name, const TextPlace& tagline) {
  drawMark(p, mark.box, mark.stroke);
  const int align = Qt::AlignLeft | Qt::AlignVCenter;
  drawLabel(p, kInk, name.font, name.box, align, QStringLiteral("Tarvano"));
  drawLabel(p, kTeal, tagline.font, tagline.box, align, QStringLiteral("家装工程报价系统"));
}

QImage drawPrintLogo() {
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawSignature(p, {QRectF(10, 12, 40, 36), 3.2}, {font(kLatinFont, 25, QFont::Normal, 1), QRectF(60, 4, 140, 32)},
                {font(kChineseFont, 12, QFont::Normal, 2.5), QRectF(61, 34, 139, 20)});
  return image;
}

QImage drawAboutBanner() {
  const QSize size(380, 88);
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  paintPaper(p, image.rect(), QPointF(size.width(), 0));
  p.fillRect(QRectF(0, size.height() - 5, size.width(), 5), kTeal);
  drawSignature(p, {QRectF(26, 18, 52, 46), 4.5}, {font(kLatinFont, 34, QFont::Light, 2), QRectF(96, 10, 280, 44)},
                {font(kChineseFont, 14, QFont::Normal, 4), QRectF(98, 52, 280, 24)});
  return image;
}

// The icon's sixteen colours; index 0 also fills the transparent pixels.
constexpr std::array<QRgb, 16> kIconPalette = {
    0xff000000, 0xffffffff, 0xff1f5f6b, 0xff3c8d93, 0xff2b3a42, 0xffd99a4e, 0xffe9c08a, 0xfff7f3ec,
    0xff8fc1c3, 0xff174850, 0xffb07432, 0xffc9d9d9, 0xff5a6a70, 0xff9aa6ab, 0xffe6ddcd, 0xff275f66};

QImage drawIconImage() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kTeal);
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  // Roof, house body and door, drawn on whole pixels so that sixteen colours keep them sharp.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(kOchre);
  p.drawPolygon(QPolygon({QPoint(5, 16), QPoint(16, 5), QPoint(27, 16), QPoint(24, 16), QPoint(16, 8), QPoint(8, 16)}));
  p.setBrush(kPaper);
  p.drawRect(QRect(9, 16, 14, 10));
  p.drawPolygon(QPolygon({QPoint(9, 16), QPoint(16, 9), QPoint(23, 16)}));
  p.setBrush(kTeal);
  p.drawRect(QRect(14, 19, 5, 7));
  return image;
}

int nearestColour(QRgb c) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < int(kIconPalette.size()); ++i) {
    const QRgb q = kIconPalette[i];
    const long dr = qRed(c) - qRed(q), dg = qGreen(c) - qGreen(q), db = qBlue(c) - qBlue(q);
    const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void putU16(QByteArray& out, quint16 v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}

void putU32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

// One 32 × 32 image, 16 colours: directory, entry, bitmap header, palette, 4-bit pixels and
// the 1-bit transparency mask, both bottom-up; 766 bytes in all.
QByteArray iconFile(const QImage& image) {
  constexpr int kSide = 32;
  constexpr int kPixelBytes = kSide * kSide / 2;
  constexpr int kMaskBytes = kSide * kSide / 8;
  constexpr int kImageBytes = 40 + 16 * 4 + kPixelBytes + kMaskBytes;
  QByteArray out;
  putU16(out, 0);  // reserved
  putU16(out, 1);  // icon
  putU16(out, 1);  // one image
  out.append(char(kSide)).append(char(kSide)).append(char(16)).append(char(0));
  putU16(out, 1);  // planes
  putU16(out, 4);  // bits per pixel
  putU32(out, kImageBytes);
  putU32(out, 6 + 16);
  putU32(out, 40);
  putU32(out, kSide);
  putU32(out, kSide * 2);  // the pixels and the mask stacked
  putU16(out, 1);
  putU16(out, 4);
  putU32(out, 0);  // no compression
  putU32(out, kPixelBytes + kMaskBytes);
  putU32(out, 0);
  putU32(out, 0);
  putU32(out, 16);
  putU32(out, 0);
  for (QRgb c : kIconPalette) out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
  for (int y = kSide - 1; y >= 0; --y) {
    for (int x = 0; x < kSide; x += 2) {
      auto index = [&](int px) {
        const QRgb c = image.pixel(px, y);
        return qAlpha(c) < 128 ? 0 : nearestColour(c);
      };
      out.append(char(index(x) << 4 | index(x + 1)));
    }
  }
  for (int y = kSide - 1; y >= 0; --y) {
    for (int x = 0; x < kSide; x += 8) {
      int bits = 0;
      for (int i = 0; i < 8; ++i) bits = bits << 1 | (qAlpha(image.pixel(x + i, y)) < 128 ? 1 : 0);
      out.append(char(bits));
    }
  }
  return out;
}

bool save(const QImage& image, const QString& path) {
  QImageWriter writer(path, "jpeg");
  writer.setQuality(92);
  if (writer.write(image)) return true;
  std::fprintf(stderr, "tarvano_make_art: %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvano_make_art <folder>\n");
    return 2;
  }
  const QString folder = QFile::decodeName(argv[1]);
  if (!save(drawCover(), folder + u"/logo.jpg") || !save(drawPrintLogo(), folder + u"/print.jpg") ||
      !save(drawAboutBanner(), folder + u"/about.jpg"))
    return 1;
  QFile icon(folder + u"/tarvano.ico");
  const QByteArray bytes = iconFile(drawIconImage());
  if (!icon.open(QIODevice::WriteOnly) || icon.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "tarvano_make_art: %s: cannot be written\n", qPrintable(icon.fileName()));
    return 1;
  }
  return 0;
}
