#include "app/ui/about_window.h"

#include "platform/ui/controls.h"
#include "platform/ui/screen.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace tarvano {

namespace {

constexpr int kWidth = 380;
constexpr int kBandHeight = 88;

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("关于"));
  setFixedSize(kWidth, 250);
  // Only the close box: there is nothing to minimise or resize.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  closeOnEscape();  // as its close box: it has no button of its own
  // It has no parent to be centred on, so it takes the middle of the screen.
  const QSize screenSize = screen::size();
  move((screenSize.width() - width()) / 2, (screenSize.height() - height()) / 2);

  auto* band = makeControl<QLabel>(this, QStringLiteral("图片框1"), {0, 0, kWidth, kBandHeight});
  band->setPixmap(QPixmap(QStringLiteral(":/about.jpg")));
  band->setScaledContents(true);

  auto* frame = makeControl<QFrame>(this, QStringLiteral("形状1"), {20, kBandHeight + 18, kWidth - 40, 126});
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);

  const QString pairs[4][2] = {
      {QStringLiteral("产品名称:"), QStringLiteral("Tarvano")},
      {QStringLiteral("应用版本:"), QStringLiteral("V2.0")},
      {QStringLiteral("发布日期:"), QStringLiteral("2008")},
      {QStringLiteral("适用系统:"), QStringLiteral("Windows 98/Me/2000/XP")},
  };
  for (int i = 0; i < 4; ++i) {
    const int y = 14 + i * 26;
    makeControl<QLabel>(frame, QStringLiteral("标签%1").arg(2 * i + 1), {24, y, 80, 22}, pairs[i][0]);
    makeControl<QLabel>(frame, QStringLiteral("标签%1").arg(2 * i + 2), {108, y, 220, 22}, pairs[i][1]);
  }
}

void LoadAboutWindow() { loadWindow<AboutWindow>(nullptr, true); }

}  // namespace tarvano
