#include "catalogue/ui/catalogue_manager_window.h"

#include <QMenu>
#include <QMenuBar>

namespace tarvano {

CatalogueManagerWindow::CatalogueManagerWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("Mirodel报价管理器"));
  menuBar_ = new QMenuBar(this);
  userConfigMenu_ = menuBar_->addMenu(QStringLiteral("用户配置"));
}

}  // namespace tarvano
