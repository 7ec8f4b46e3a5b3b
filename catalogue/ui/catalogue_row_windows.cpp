#include "catalogue/ui/catalogue_row_windows.h"

#include "app/state.h"
#include "catalogue/catalogue_editor.h"
#include "catalogue/ui/catalogue_manager_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarvano {

namespace {

// The price-list columns of the five boxes, in the order of CatalogueRowBoxes.
const std::array<QString, 5>& boxColumns() {
  static const std::array<QString, 5> columns = {QStringLiteral("Class"), QStringLiteral("Unit"),
                                                 QStringLiteral("PName"), QStringLiteral("Price"),
                                                 QStringLiteral("Arts")};
  return columns;
}

// Both dialogs: the five labelled boxes framed by 分组框7, a line above the craft box and
// the two buttons below. `names` are the boxes' names in the order of CatalogueRowBoxes. Each
// line takes what its column of `table` holds; Tab leaves the craft box for the buttons. The
// dialog opens in the middle of the manager, on the screen.
CatalogueRowBoxes buildRowBoxes(Form* window, const std::array<const char*, 5>& names, const TableBinding& table) {
  window->setFixedSize(400, 336);
  if (window->parentWidget()) screen::centreOver(window, window->parentWidget());
  auto* group = makeControl<QGroupBox>(window, "分组框7", {10, 8, 380, 276}, QStringLiteral("高级"));
  const auto line = [group](const char* labelName, const QString& caption, const char* boxName, int y, int width) {
    makeControl<QLabel>(group, labelName, {14, y, 74, 24}, caption);
    return makeControl<QLineEdit>(group, boxName, {90, y, width, 24});
  };
  CatalogueRowBoxes b;
  b.category = line("标签15", QStringLiteral("项目类别："), names[0], 26, 270);
  b.category->setDisabled(true);  // the category is chosen in the manager, not here
  b.unit = line("标签14", QStringLiteral("单位："), names[1], 58, 100);
  b.name = line("标签13", QStringLiteral("项目名称："), names[2], 90, 270);
  b.price = line("标签12", QStringLiteral("单价："), names[3], 122, 100);
  auto* rule = makeControl<QFrame>(group, "分组框8", {14, 156, 352, 4});
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  makeControl<QLabel>(group, "标签11", {14, 168, 74, 24}, QStringLiteral("工艺："));
  b.arts = makeControl<QPlainTextEdit>(group, names[4], {90, 168, 270, 94});
  b.arts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  b.arts->setTabChangesFocus(true);
  const std::array<QLineEdit*, 4> lines = {b.category, b.unit, b.name, b.price};
  for (size_t i = 0; i < lines.size(); ++i) limitToColumn(lines[i], table, boxColumns()[i]);
  b.ok = makeControl<QPushButton>(window, "按钮1", {96, 294, 90, 30}, QStringLiteral("确定"));
  b.cancel = makeControl<QPushButton>(window, "按钮2", {214, 294, 90, 30}, QStringLiteral("取消"));
  return b;
}

}  // namespace

AddCatalogueRowWindow::AddCatalogueRowWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("添加"));
  // The row goes into the manager's price list, whichever grade it holds at 确定.
  static const TableBinding none;
  auto* m = qobject_cast<CatalogueManagerWindow*>(parent);
  boxes = buildRowBoxes(this, {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框5"}, m ? m->priceList() : none);
  connect(boxes.ok, &QPushButton::clicked, this, [this] { addRow(); });
  connect(boxes.cancel, &QPushButton::clicked, this, [this] { destroyWindow(this); });
  cancelOnEscape(boxes.cancel);
}

CatalogueManagerWindow* AddCatalogueRowWindow::manager() const {
  return qobject_cast<CatalogueManagerWindow*>(parentWidget());
}

void AddCatalogueRowWindow::created() {
  if (CatalogueManagerWindow* m = manager()) boxes.category->setText(m->chosenCategoryText());
}

// Appends to whatever price list the manager holds now: a grade chosen while this window was
// open takes the row. With no price list open nothing is stored, and the window goes all the
// same; a list that refuses the row keeps the window open with what was typed.
void AddCatalogueRowWindow::addRow() {
  if (CatalogueManagerWindow* m = manager()) {
    TableBinding& list = m->priceList();
    if (AppendCatalogueItem(list, {boxes.name->text(), boxes.unit->text(), boxes.price->text(),
                                   boxes.arts->toPlainText(), boxes.category->text()}) == 0 &&
        list.isOpen()) {
      ShowPriceListNotWritten(QStringLiteral("项目未添加"));
      return;
    }
  }
  destroyWindow(this);
}

ModifyCatalogueRowWindow::ModifyCatalogueRowWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("修改项目"));
  boxes = buildRowBoxes(this, {"编辑框1", "编辑框14", "编辑框13", "编辑框12", "编辑框11"}, binding_);
  bound_ = {std::make_unique<BoundLineEdit>(boxes.category), std::make_unique<BoundLineEdit>(boxes.unit),
            std::make_unique<BoundLineEdit>(boxes.name), std::make_unique<BoundLineEdit>(boxes.price),
            std::make_unique<BoundPlainTextEdit>(boxes.arts)};
  connect(boxes.ok, &QPushButton::clicked, this, [this] { storeAndClose(); });
  // Leaving without closing the table leaves what was typed unstored.
  connect(boxes.cancel, &QPushButton::clicked, this, [this] { destroyWindow(this); });
  cancelOnEscape(boxes.cancel);
}

void ModifyCatalogueRowWindow::created() {
  auto* m = qobject_cast<CatalogueManagerWindow*>(parentWidget());
  OpenCatalogueRow(binding_, m ? m->priceList().file() : QString(), state().CatalogueRow);
  bindBoxes();
  shown_ = boxTexts();
}

void ModifyCatalogueRowWindow::bindBoxes() {
  for (size_t i = 0; i < bound_.size(); ++i) binding_.bind(bound_[i].get(), boxColumns()[i]);
}

void ModifyCatalogueRowWindow::unbindBoxes() {
  for (const auto& box : bound_) binding_.unbind(box.get());
}

QStringList ModifyCatalogueRowWindow::boxTexts() const {
  QStringList texts;
  for (const auto& box : bound_) texts.append(box->boxText());
  return texts;
}

// Closing the table stores what the boxes hold into the row before the window goes. A refused
// store keeps the window open with what was typed, to be stored by the next 确定.
void ModifyCatalogueRowWindow::storeAndClose() {
  if (!binding_.storeBoxes()) {
    ShowPriceListNotWritten(QStringLiteral("修改未保存"));
    return;
  }
  binding_.setFile(QString());
  destroyWindow(this);
}

void ModifyCatalogueRowWindow::priceListRowDeleted(const QString& path, int position) {
  const int row = binding_.currentRow();
  if (!binding_.isOpen() || binding_.file() != path || position > row) return;
  const QStringList typed = boxTexts();
  unbindBoxes();  // so letting go of the table stores nothing
  binding_.setFile(QString());
  if (position == row) return;  // its row is gone: the boxes keep their texts, 确定 stores nothing
  binding_.setFile(path);
  static_cast<void>(binding_.goTo(row - 1));  // no box is bound yet: the move stores nothing
  bindBoxes();
  const QStringList stored = boxTexts();
  // What was typed before the move is typed still; the rest shows the row as stored now.
  for (size_t i = 0; i < bound_.size(); ++i) {
    if (typed[qsizetype(i)] != shown_[qsizetype(i)]) bound_[i]->showText(typed[qsizetype(i)]);
  }
  shown_ = stored;
}

}  // namespace tarvano
