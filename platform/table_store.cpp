#include "platform/table_store.h"

#include "platform/files.h"
#include "platform/table_impl.h"
#include "platform/table_io.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace tarvano::tables {

namespace {

// Closed tables kept open for the next opener (re-pricing reopens a price list per item).
constexpr size_t kCacheLimit = 32;

void dropEntry(std::list<Store::Entry>::iterator it) { store().entries.erase(it); }

// Lets go of the least recently opened tables that no binding holds any more.
void trimStore() {
  auto& entries = store().entries;
  for (auto it = entries.begin(); entries.size() > kCacheLimit && it != entries.end();) {
    if (it->table.use_count() == 1) {
      auto gone = it++;
      gone->table->sync();  // closed for good: what it wrote goes to the disk now
      dropEntry(gone);
    } else {
      ++it;
    }
  }
}

}  // namespace

Store::Store() { files::observeReplacements(&forgetFile); }

Store& store() {
  static Store s;
  return s;
}

QString keyFor(const QString& path) { return QDir::cleanPath(files::localPath(path)); }

TablePtr openTable(const QString& path) {
  const QString key = keyFor(path);
  auto& entries = store().entries;
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Store::Entry& e) { return e.key == key; });
  struct stat st;
  const bool present = ::stat(QFile::encodeName(key).constData(), &st) == 0;
  if (it != entries.end()) {
    if (present && it->table->matches(st)) {
      entries.splice(entries.end(), entries, it);  // most recently opened last
      return it->table;
    }
    dropEntry(it);  // replaced or changed behind our back: read it afresh
  }
  QString faultPath, fault;
  auto table = TableImpl::load(key, &faultPath, &fault);
  if (!table) {
    report(faultPath, fault);
    return nullptr;
  }
  entries.push_back({key, keyFor(table->memoPath()), table});
  trimStore();
  return table;
}

void forgetFile(const QString& path) {
  const QString key = keyFor(path);
  auto& entries = store().entries;
  for (auto it = entries.begin(); it != entries.end();) {
    auto next = std::next(it);
    if (it->key == key || it->memoKey == key) dropEntry(it);
    it = next;
  }
}

void syncAll() {
  auto changed = std::move(store().changed);
  store().changed.clear();
  for (TableImpl* t : changed) {
    t->unlist();
    t->sync();
  }
}

}  // namespace tarvano::tables

