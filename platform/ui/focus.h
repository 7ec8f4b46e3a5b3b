#pragma once
// Focus moves and key releases as the program's handlers expect them: giving a control the
// focus runs the old control's lost-focus handler and then the new one's got-focus handler
// before the call returns, each exactly once; the real focus events Qt sends later do not
// run them again. A user's own focus moves run the same handlers once.
#include <QWidget>

#include <functional>

namespace tarvano::focus {

void onLost(QWidget* w, std::function<void()> handler);
void onGot(QWidget* w, std::function<void()> handler);
void give(QWidget* w);

// The control the program last saw take the focus.
QWidget* current();

// Key released on the control, with the virtual-key code (13 Enter, 40 Down, else the Qt key).
// A release counts only when the press of that key reached the same control and the control
// kept the focus in between: a release whose press acted elsewhere runs nothing.
inline constexpr int kEnter = 13;
inline constexpr int kDown = 40;
void onKeyUp(QWidget* w, std::function<void(int key)> handler);
void onKeyDown(QWidget* w, std::function<void(int key)> handler);

}  // namespace tarvano::focus
