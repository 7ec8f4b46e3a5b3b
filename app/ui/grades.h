#pragma once
// The grade radio boxes of 主窗口: 单选框1 "中级", 单选框2 "中高级", 单选框3 "高级". A user's
// click makes the box's grade the customer's grade and the price grade, re-prices the open
// quote from that grade's price list and stores the grade in the customer's master row;
// Enter on a box only recomputes. A box that the program checks or unchecks runs nothing.
#include <QString>

namespace tarvano {

class MainWindow;

// A click on a grade box, with the grade its caption names. Also a click on the grade in
// use: hand-edited prices give way to the list's again.
void ChooseGrade(MainWindow& w, const QString& grade);

// Re-prices the quote whose items 主窗口's list shows for PriceGrade, stores CustomerGrade in
// that customer's master row, recomputes every item and rewrites both sheets. 主窗口 ends on
// the quote's first row with entry 0 selected.
void RepriceForGrade(MainWindow& w);

// Connects the three boxes' click and Enter handlers.
void WireGradeBoxes(MainWindow& w);

}  // namespace tarvano
