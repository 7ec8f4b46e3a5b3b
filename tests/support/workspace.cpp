#include "tests/support/workspace.h"

#include "app/state.h"
#include "customers/quote_templates.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "tests/support/ui_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

namespace tarvano::test {

Workspace::Workspace(QSize screen) {
  resetState();
  screen::setSizeForTests(screen);
  window_ = loadWindow<MainWindow>(nullptr, false, QStringLiteral("主窗口"));
}

Workspace::~Workspace() {
  if (window_) destroyWindow(window_);
  settle();
  screen::setSizeForTests({});
  resetState();
}

void Workspace::openQuote(const QString& customer, const std::vector<QuoteRow>& rows, int partsShown) {
  CreateQuoteTable(customer);
  TableBinding writer;
  writer.setFile(QuoteTablePath(customer));
  for (const auto& r : rows) {
    writer.insertRows(writer.rowCount() + 1, 1);
    const int row = writer.rowCount();
    writer.setCell(row, 1, r.name);
    writer.setCell(row, 4, r.price);
    writer.setCell(row, 5, r.subtotal);
    for (size_t k = 0; k < r.parts.size(); ++k) writer.setCell(row, 7 + int(k), r.parts[k]);
  }
  writer.setFile(QString());

  state().CurrentCustomerName = customer;
  state().ItemListCustomerName = customer;
  MainWindow& w = *window_;
  for (int k = 1; k <= partsShown; ++k) {
    w.partLabel(k)->setText(QStringLiteral("部位%1").arg(k));
    w.partLabel(k)->show();
    w.partBox(k)->show();
  }
  w.cover->lower();
  w.cover->setPixmap(QPixmap());
  w.binding().setFile(QuoteTablePath(customer));
  w.itemList->clear();
  for (const auto& r : rows) w.itemList->addItem(r.name);
  w.binding().first();
}

bool coverInFront(MainWindow& w) { return w.workArea->children().constLast() == w.cover; }

}  // namespace tarvano::test
