#pragma once
// Icons from the desktop's own set, so menus and toolbars look like the rest of the desktop.
#include <QIcon>
#include <QStyle>

namespace tarvano {

// The desktop theme's icon of that freedesktop name; where the desktop names no theme that
// has it, Debian's standard theme; else the style's picture (none when `fallback` is
// QStyle::SP_CustomBase).
QIcon desktopIcon(const QString& themeName, QStyle::StandardPixmap fallback = QStyle::SP_CustomBase);

}  // namespace tarvano
