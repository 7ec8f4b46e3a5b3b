#include "app/ui/database_menu.h"

#include "accounts/ui/sign_in_window.h"
#include "app/ui/main_window.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace tarvano {

void AddDatabaseMenu(MainWindow& window) {
  QMenu* menu = window.menuBar->addMenu(QStringLiteral("数据库(D)"));
  QPointer<MainWindow> parent(&window);
  // 主窗口 stays usable while 登录窗口 is open.
  QObject::connect(menu->addAction(QStringLiteral("报价管理")), &QAction::triggered, &window,
                   [parent] { OpenSignInWindow(parent, false); });
}

}  // namespace tarvano
