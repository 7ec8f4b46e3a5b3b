// 主窗口's menu 数据库(D): 报价管理 leads through the sign-in to the price-list editor. An end of
// the program from the signed-in area destroys 主窗口 first, which stores its typed work.
#include "accounts/ui/end_program.h"
#include "accounts/ui/sign_in_window.h"
#include "app/ui/main_window.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace tarvano {

void MainWindow::wireDatabaseMenu() {
  QMenu* menu = menuBar_->addMenu(QStringLiteral("数据库(D)"));
  QPointer<MainWindow> parent(this);
  // 主窗口 stays usable while 登录窗口 is open.
  connect(menu->addAction(QStringLiteral("报价管理")), &QAction::triggered, this,
          [parent] { OpenSignInWindow(parent, false); });
  DestroyFirstOnProgramEnd(this);
}

}  // namespace tarvano
