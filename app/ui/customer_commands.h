#pragma once
// 文件>新建 and 文件>打开: the two roads into a quote, a new customer through 客户信息窗口 and
// a stored one through 客户窗口. Both first clear 主窗口's work area.

namespace tarvano {

class MainWindow;

// 文件>新建: clears the work area and opens 客户信息窗口 for a new customer.
void NewCustomerCommand();

// 文件>打开: clears the work area, closes the open customer and opens 客户窗口.
void OpenCustomerCommand();

// Closes 主窗口's quote table (storing what was typed) and empties its item and part boxes.
void ClearWorkArea();

// Connects 主窗口's 文件>新建 and 文件>打开 to the two commands (once per window).
void WireCustomerCommands(MainWindow& window);

}  // namespace tarvano
