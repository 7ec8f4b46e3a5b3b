#pragma once
// What the sign-in window and the user windows share: the default button that Enter presses
// wherever the focus is, password boxes, the byte limit of their edit boxes and their
// pictures' places.
#include <QObject>
#include <QPointer>

#include <initializer_list>

class QLineEdit;
class QString;
class QPushButton;
class QWidget;

namespace tarvano {

class Form;

// Enter pressed anywhere in the window presses the chosen button. Choosing one button makes
// every other one of the window not the default.
class DefaultButton : public QObject {
 public:
  explicit DefaultButton(QWidget* window);
  void choose(QPushButton* button);
  QPushButton* chosen() const { return chosen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  QPointer<QPushButton> chosen_;
};

// The got-focus rule of these windows: when `control` gets the focus, `becomesDefault` becomes
// the default button, and an edit box also selects all its text so that typing replaces it.
struct FocusRule {
  QWidget* control;
  QPushButton* becomesDefault;
};

// Makes `initial` the default button, wires the got-focus rules, and lets `cancel` destroy
// the window.
void wireButtons(Form* window, QPushButton* initial, std::initializer_list<FocusRule> rules, QPushButton* cancel);

// Edit boxes of the user windows hold at most this many GBK bytes: ten ASCII characters or
// five Chinese ones (limitGbkBytes, platform/ui/bound_line_edit.h: typing stops there, a paste
// keeps what fits).
inline constexpr int kUserBoxBytes = 10;

// Every character typed shows as "*".
void makePasswordBox(QLineEdit* box);

// 图片框1, a banner across the top with the window's heading, and 图片框2, the panel that
// fills the rest; the window has its final size already. Controls made later lie on them.
void placePictures(QWidget* window, int bannerHeight, const QString& heading, const QString& note, bool framed);

// A labelled edit box of the user windows: the label (name, caption) left of the box, both on
// one row at `y`; the box takes at most kUserBoxBytes bytes.
QLineEdit* labelledBox(QWidget* window, const QString& labelName, const QString& caption, const QString& boxName,
                       int y);

// Gives the box the focus and selects its whole text, also when it has the focus already.
void focusAndSelectAll(QLineEdit* box);

}  // namespace tarvano
