#pragma once
// Editing the open customer's quote in 主窗口: the current item follows the item list, the
// part boxes take the quantities, and the routines below keep the totals in step.

namespace tarvano {

class MainWindow;

// The current item's total quantity (sum of the 20 part boxes) and subtotal.
void RecalcCurrentItem();

// The sum of the numbers in the 20 part boxes, in box order.
double PartBoxSum();

// 小计金额编辑框 := 单价编辑框 × 总数量编辑框, taking the total quantity as its box shows it.
void ShowSubtotalOfBoxes();

// Closes 主窗口's quote table, first pricing a quantity typed into a part box and not yet
// left, so the stored row's 合计 always matches its quantities. Every close of the table
// (退出, 文件>新建, 文件>打开, the end of 主窗口) goes through here.
void CloseQuoteTable(MainWindow& w);

// 按钮4 "删除": asks, then deletes the selected item's row and entry.
void DeleteSelectedItem();

// 按钮7 "退出": computes, covers the work area and closes the quote table.
void CloseCurrentCustomer();

// The cover picture in front, showing "logo.jpg" of the run directory (empty when unreadable).
void ShowCoverPicture();

// Item-list handlers.
void ItemListSelectionChanged();
void ItemListGotFocus();

}  // namespace tarvano
