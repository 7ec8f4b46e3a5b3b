#pragma once
// The open table behind a TablePtr: its rows, held in memory and written through to its file
// at every change. Only the table layer includes it.
#include "platform/table_file.h"
#include "platform/table_format.h"
#include "platform/table_io.h"
#include "platform/table_journal.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace tarvano::tables {

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  qint64 mtimeNs = 0;
  bool operator==(const FileId&) const = default;
};

inline FileId idOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

class TableImpl final : public Table, public std::enable_shared_from_this<TableImpl> {
 public:
  static std::shared_ptr<TableImpl> load(const QString& key, QString* faultPath, QString* fault);
  explicit TableImpl(const QString& key) : path_(key), memoPath_(memoPathFor(key)), journal_(key) {}
  ~TableImpl() override;

  QString path() const override { return path_; }
  int rowCount() const override { return int(rows_.size()); }
  int columnCount() const override { return int(layout_.fields.size()); }
  const Field& field(int column) const override {
    static const Field none;
    return hasColumn(column) ? layout_.fields[size_t(column - 1)] : none;
  }
  int columnOf(const QString& name) const override {
    for (size_t i = 0; i < layout_.fields.size(); ++i)
      if (layout_.fields[i].name == name) return int(i) + 1;
    return 0;
  }
  QString cell(int row, int column) const override {
    return hasRow(row) && hasColumn(column) ? rows_[size_t(row - 1)].cells[size_t(column - 1)] : QString();
  }
  bool setCell(int row, int column, const QString& text) override;
  bool appendRow(const std::vector<QString>& cells) override;
  bool deleteRow(int row) override;
  void sync() override;

  // Whether the file at the path is still the one this table holds. Our own writes since
  // the last look change size and time too; they are taken as ours when the file is the
  // same one (device and inode), so a write costs no extra system call.
  bool matches(const struct stat& st) {
    const FileId now = idOf(st);
    if (written_ && now.dev == id_.dev && now.ino == id_.ino) {
      id_ = now;
      written_ = false;
    }
    return now == id_;
  }
  const QString& memoPath() const { return memoPath_; }
  void unlist() { listed_ = false; }

 private:
  struct Row {
    quint32 record;
    std::vector<QString> cells;
  };

  bool open(bool* writable, struct stat* st, QString* fault);
  bool readLayout(const struct stat& st, bool writable, QByteArray* head, QString* fault);
  bool readRecords(struct stat* st, QByteArray* bytes, QString* fault);
  bool openCompanion(bool* writable, QByteArray* memo, QString* fault);
  bool readRows(const QByteArray& bytes, const QByteArray& memo, QString* fault);

  bool hasRow(int row) const { return row >= 1 && row <= rowCount(); }
  bool hasColumn(int column) const { return column >= 1 && column <= columnCount(); }
  qint64 recordAt(quint32 record) const { return layout_.dataStart + qint64(record) * layout_.recordLength; }
  bool writeInPlace(qint64 at, QByteArrayView bytes);
  bool settleJournal() { return journal_.settle(fd_.get()); }
  qint64 memoBlocksOf(const Row& row, size_t column) const;
  qint64 deadMemoBlocks() const { return memoFileBlocks_ - 1 - liveMemoBlocks_; }
  quint32 appendMemo(const QByteArray& bytes);
  bool copyLiveMemos(QByteArray* image, QByteArray* companion);
  void changed(bool memo);
  void compact();

  QString path_;
  QString memoPath_;
  Layout layout_;
  std::vector<Row> rows_;
  // The file's bytes up to the last counted record, as the disk holds them: the old bytes a
  // journalled write keeps, and the records a squeeze copies.
  QByteArray image_;
  int deletedRecords_ = 0;
  // The companion: its length in blocks (header included, a partial last block counted), the
  // blocks dropped from its front, and the blocks that live records' texts occupy.
  qint64 memoFileBlocks_ = 0;
  quint32 memoDropped_ = 0;
  qint64 liveMemoBlocks_ = 0;
  Fd fd_;
  Fd memoFd_;
  Journal journal_;
  bool writable_ = false;
  bool dirty_ = false;
  bool memoDirty_ = false;
  bool listed_ = false;  // in the store's list of tables changed since the last syncAll
  bool written_ = false;  // since id_ was taken
  FileId id_;
};

}  // namespace tarvano::tables
