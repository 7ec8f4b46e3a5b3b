#pragma once
// 关于窗口: the program's name, version, date and system under a picture band. It has no
// handlers of its own; its close box closes it, and so does Escape.
#include "platform/ui/window.h"

namespace tarvano {

class AboutWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"关于窗口";

  explicit AboutWindow(QWidget* parent = nullptr);
};

// 帮助>关于: loads 关于窗口 blocking and without a parent; returns once it is closed.
void LoadAboutWindow();

}  // namespace tarvano
