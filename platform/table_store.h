#pragma once
// The process-wide store of open tables. Only the table layer includes it.
#include <QString>

#include <list>
#include <memory>
#include <vector>

namespace tarvano::tables {

class TableImpl;

// Process-wide: path → open table, most recently opened last. It learns of the files
// replaced or removed behind its back from the moment it is made: before, it held nothing.
struct Store {
  Store();
  struct Entry {
    QString key;
    QString memoKey;
    std::shared_ptr<TableImpl> table;
  };
  std::list<Entry> entries;
  std::vector<TableImpl*> changed;  // since the last syncAll; a table leaves it when it goes
};

Store& store();

// The store's name for a file: its path cleaned, with "/" for separators.
QString keyFor(const QString& path);

}  // namespace tarvano::tables
