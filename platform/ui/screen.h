#pragma once
#include <QRect>
#include <QSize>

class QWidget;

namespace tarvano::screen {

// The primary screen's full size; tests set their own.
QSize size();
void setSizeForTests(QSize size);  // an empty size returns to the real screen

// The part of the primary screen that windows may take, without the desktop's panels;
// with a size set by a test, the whole of that size.
QRect availableArea();

// Gives a top-level window its `preferred` size, or less where the screen's free area is
// smaller, leaving room for the frame and title bar the window system adds, and places it
// in the middle of that area.
void fitOnScreen(QWidget* window, QSize preferred);

// Places a top-level window in the middle of the screen (at the left or top edge when it is
// wider or taller than the screen).
void centre(QWidget* window);

// Places a window in the middle of another one (a dialog over the window it belongs to),
// moved as little as it takes to lie wholly on the screen.
void centreOver(QWidget* window, const QWidget* over);

}  // namespace tarvano::screen
