// Placeholder until the table layer lands.
#include "platform/table_file.h"
namespace tarvano::tables {
void forgetFile(const QString&) {}
void syncAll() {}
}
