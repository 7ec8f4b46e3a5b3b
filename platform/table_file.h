#pragma once
// The ".edb" table files and their ".EDT" long-text companions: the table layer's API, the
// one header of it the rest of the program includes. The layer's own headers hold the rest:
// table_format.h the bytes, table_journal.h the journal, table_store.h the store of open
// tables, table_impl.h the open table and table_io.h their reads and writes by descriptor.
//
// Neither a kill nor a power cut leaves a cell holding part of its new text: a write whose
// changed bytes lie on two pages first puts its old and new bytes into a hidden journal
// beside the table (".<name>.journal", a regular file of the table's mode, never made
// through a link), on the disk before the write starts, and the next opener puts the old
// bytes back where it finds a mix of the two. A journal that does not name this very file or
// whose bytes fit neither text is dropped untouched, with a line on stderr.
//
// Open tables live in a process-wide store, written through to the operating system at
// every change, so every holder of one file sees the same rows and reopening is cheap. A file
// that files::writeFile replaces or files::removeFile removes leaves the store at once.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace tarvano::tables {

enum FieldType { kText = 10, kMemo = 12 };

struct Field {
  QString name;
  int type = kText;
  int width = 0;  // bytes; 0 for a memo
};

class Table;
using TablePtr = std::shared_ptr<Table>;

// The companion path: the table path with its extension replaced by ".EDT".
QString memoPathFor(const QString& tablePath);

// Writes a new empty table (and its companion), replacing existing files.
[[nodiscard]] bool createTable(const QString& path, const std::vector<Field>& fields);

// The bytes of a new empty table and of its companion, with the given creation time
// (days since 30 December 1899). Fields are laid out one after another.
QByteArray tableImage(const std::vector<Field>& fields, double creation);
QByteArray memoImage(double creation);

// The open table of that file, or nullptr when the file is missing, no regular file,
// truncated or corrupt ("no table"); then one line on stderr names the file and the fault.
// A file whose header shows it is no table is refused before the rest of it is read.
TablePtr openTable(const QString& path);

// Drops the store's copy of a file that was replaced or removed behind its back.
void forgetFile(const QString& path);

// Forces every table changed since the last call to the disk.
void syncAll();

class Table {
 public:
  virtual ~Table() = default;
  virtual QString path() const = 0;
  virtual int rowCount() const = 0;
  virtual int columnCount() const = 0;
  virtual const Field& field(int column) const = 0;  // 1-based
  virtual int columnOf(const QString& name) const = 0;  // 0 when there is none
  // Out-of-range rows and columns read as "" and write nothing.
  virtual QString cell(int row, int column) const = 0;
  [[nodiscard]] virtual bool setCell(int row, int column, const QString& text) = 0;
  // A new last row holding the given cells (column 1 first; the rest empty), written whole
  // or not at all: a kill or a failed write never leaves part of it.
  [[nodiscard]] virtual bool appendRow(const std::vector<QString>& cells) = 0;
  [[nodiscard]] bool appendRow() { return appendRow({}); }
  [[nodiscard]] virtual bool deleteRow(int row) = 0;
  virtual void sync() = 0;
};

}  // namespace tarvano::tables
