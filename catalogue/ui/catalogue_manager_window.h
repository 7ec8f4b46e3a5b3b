#pragma once
// 报价管理器窗口: the signed-in area where the three grade price lists are maintained.
// Only a successful sign-in loads it, without a parent.
#include "platform/table_binding.h"
#include "platform/ui/window.h"

class QMenu;
class QMenuBar;

namespace tarvano {

class CatalogueManagerWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"报价管理器窗口";

  explicit CatalogueManagerWindow(QWidget* parent = nullptr);

  // 用户配置, the first menu of the menu bar. Its items belong to the user accounts, which
  // fill it when a sign-in loads this window, so the catalogue side needs no knowledge of them.
  QMenu* userConfigMenu() const { return userConfigMenu_; }

 private:
  QMenuBar* menuBar_ = nullptr;
  QMenu* userConfigMenu_ = nullptr;
};

}  // namespace tarvano
