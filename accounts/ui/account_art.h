#pragma once
// The pictures of the sign-in window and the user windows, drawn when a window is made so
// that they always fit its size: a banner across the top and a calm panel under the boxes,
// plus two small emblems beside the sign-in boxes. They have no behaviour.
#include <QPixmap>
#include <QSize>
#include <QString>

namespace tarvano::art {

QPixmap banner(QSize size, const QString& heading, const QString& note);
// `framed` draws a thin outline on the left, right and bottom edges, for a window without
// a border of its own.
QPixmap panel(QSize size, bool framed);
QPixmap personEmblem(int side);
QPixmap keyEmblem(int side);

}  // namespace tarvano::art
