/*
 * Gives the supplementary list's file, the category its rows carry, and the prefixed entry text of
 * its items.
 */
#include "catalogue/supplementary_items.h"

#include "platform/files.h"

namespace tarvano {

QString SupplementaryTablePath() { return files::systemTablePath(QStringLiteral("附加")); }

QString SupplementaryCategory() { return QStringLiteral("附加"); }

QString SupplementaryEntryText(const QString& name) { return QStringLiteral("附加-") + name; }

}  // namespace tarvano
