#pragma once
#include <QSize>

namespace tarvano::screen {

// The primary screen's full size; tests set their own.
QSize size();
void setSizeForTests(QSize size);  // an empty size returns to the real screen

}  // namespace tarvano::screen
