#pragma once
// 主窗口's menu 数据库(D): 报价管理 leads through the sign-in to the price-list editor.

namespace tarvano {

class MainWindow;

void AddDatabaseMenu(MainWindow& window);

}  // namespace tarvano
