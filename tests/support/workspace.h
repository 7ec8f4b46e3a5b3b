#pragma once
// 主窗口 loaded over a fresh run directory, with a small quote to work on.
#include "app/ui/main_window.h"
#include "tests/support/run_dir.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tarvano::test {

struct QuoteRow {
  QString name;
  QString price;
  std::vector<QString> parts;  // part1, part2, …
  QString subtotal;
};

class Workspace {
 public:
  explicit Workspace(QSize screen = {1024, 768});
  ~Workspace();

  MainWindow& window() { return *window_; }
  const RunDir& runDir() const { return runDir_; }

  // Writes the customer's quote table with these rows and opens it in 主窗口 the way a
  // customer is opened: parts shown, cover away, list filled, binding on row 1.
  void openQuote(const QString& customer, const std::vector<QuoteRow>& rows, int partsShown = 5);

 private:
  RunDir runDir_;
  QPointer<MainWindow> window_;  // gone once a test ends the program
};

// The cover picture stands in front of the work area, as when no customer is open.
bool coverInFront(MainWindow& w);

}  // namespace tarvano::test
