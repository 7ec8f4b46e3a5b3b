#include "platform/ui/desktop_icons.h"

#include <QApplication>
#include <QDir>

namespace tarvano {

namespace {

// Without a desktop session Qt knows no icon theme (or only the empty "hicolor"), and on
// the offscreen platform not even the system's icon folder. The standard theme then serves
// as the fallback; a desktop's own theme still comes first.
void lookInTheStandardTheme() {
  static bool done = false;
  if (done) return;
  done = true;
  const QString systemIcons = QStringLiteral("/usr/share/icons");
  QStringList paths = QIcon::themeSearchPaths();
  if (!paths.contains(systemIcons) && QDir(systemIcons).exists()) QIcon::setThemeSearchPaths(paths << systemIcons);
  const QString standard = QStringLiteral("Adwaita");
  if (QIcon::fallbackThemeName() == QLatin1String("hicolor") || QIcon::fallbackThemeName().isEmpty())
    QIcon::setFallbackThemeName(standard);
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(standard);
}

}  // namespace

QIcon desktopIcon(const QString& themeName, QStyle::StandardPixmap fallback) {
  lookInTheStandardTheme();
  QIcon icon = QIcon::fromTheme(themeName);
  if (icon.isNull() && fallback != QStyle::SP_CustomBase) icon = QApplication::style()->standardIcon(fallback);
  return icon;
}

}  // namespace tarvano
