// 主窗口: the grade radio boxes 单选框1 … 单选框3, one per grade in the order of Grades().
#include "app/ui/main_window.h"
#include "customers/customer_master.h"

#include <QRadioButton>

namespace tarvano {

void MainWindow::CheckGradeBox(const QString& grade) {
  for (size_t i = 0; i < gradeBoxes_.size(); ++i) {
    if (grade == Grades()[i]) gradeBoxes_[i]->setChecked(true);
  }
}

// An exclusive radio box cannot simply be switched off; its group is suspended meanwhile.
// The boxes go from 单选框3 to 单选框1.
void MainWindow::UncheckGradeBoxes() {
  for (auto it = gradeBoxes_.rbegin(); it != gradeBoxes_.rend(); ++it) {
    QRadioButton* box = *it;
    box->setAutoExclusive(false);
    box->setChecked(false);
    box->setAutoExclusive(true);
  }
}

}  // namespace tarvano
