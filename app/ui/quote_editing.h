#pragma once
// Editing the open customer's quote in 主窗口: the current item follows the item list, the
// part boxes take the quantities, and the routines below keep the totals in step.

namespace tarvano {

// The current item's total quantity (sum of the 20 part boxes) and subtotal.
void RecalcCurrentItem();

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
