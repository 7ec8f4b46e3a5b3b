// Builds the shipped tables of a run directory from their text sources.
//
//   tarvano_make_tables <sources> <run directory>
//
// <sources>/<name>.txt becomes "系统数据库/<name>.edb"; <sources>/客户/<name>.txt becomes the
// quote table of the customer <name> ("客户/<name>.edb" and ".EDT"). A table that exists in
// the run directory is never replaced: customers and edited price lists live in those files.
// A table is written into a staging folder first and moved into place whole, so an
// interrupted build leaves no half-filled table that a later build would then keep.
//
// Source format (UTF-8): lines starting with "#" and blank lines are skipped. The first line
// names the columns, separated by tabs: "name:text:width" or "name:memo" for a new table, the
// quote table's own column names for a quote. Every other line is a row of tab-separated
// cells; missing cells at the end are empty; "\n" and "\t" stand for a line break and a tab, and
// a backslash before any other character keeps that character. A text that does not fit its
// field is an error, not a silent cut.
// A quote row names the item and its part quantities; the rest comes from the price list of
// the customer's grade, as when the item is added in the program.
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace tarvano {
namespace {

const QString kSystemFolder = QStringLiteral("/系统数据库/");
const QString kCustomerFolder = QStringLiteral("/客户/");
const QString kMasterTable = QStringLiteral("客户基本信息");

// Columns of a price list, by the numbers the program uses.
enum PriceColumn { kPName = 1, kUnit = 2, kPrice = 3, kArts = 4, kClass = 5 };
constexpr int kPartBoxes = 20;  // the parts that count in an item's total quantity

struct Failure {
  QString message;
};

struct Source {
  QString path;
  QStringList header;
  std::vector<QStringList> rows;
  std::vector<int> lines;  // the line of each row, for messages

  [[noreturn]] void fail(int row, const QString& what) const {
    throw Failure{path + u':' + QString::number(lines[row]) + u": " + what};
  }
};

QString unescape(const QString& cell) {
  QString out;
  out.reserve(cell.size());
  for (qsizetype i = 0; i < cell.size(); ++i) {
    if (cell[i] != u'\\' || i + 1 == cell.size()) {
      out += cell[i];
      continue;
    }
    const QChar next = cell[++i];
    out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
  }
  return out;
}

Source readSource(const QString& path) {
  const auto bytes = files::readFile(path);
  if (!bytes) throw Failure{path + u": cannot be read"};
  Source source{path, {}, {}, {}};
  const QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
    QStringList cells = line.split(u'\t');
    if (source.header.isEmpty()) {
      source.header = cells;
      continue;
    }
    if (cells.size() > source.header.size()) {
      throw Failure{path + u':' + QString::number(i + 1) + u": " + QString::number(cells.size()) +
                    u" cells, the table has " + QString::number(source.header.size()) + u" columns"};
    }
    for (QString& cell : cells) cell = unescape(cell);
    while (cells.size() < source.header.size()) cells.append(QString());
    source.rows.push_back(cells);
    source.lines.push_back(i + 1);
  }
  if (source.header.isEmpty()) throw Failure{path + u": no column line"};
  return source;
}

constexpr int kFieldNameBytes = 20;  // the room for a column name in the table header

std::vector<tables::Field> fieldsOf(const Source& source) {
  std::vector<tables::Field> fields;
  for (const QString& definition : source.header) {
    const QStringList parts = definition.split(u':');
    if (parts[0].isEmpty() || text::byteLength(parts[0]) > kFieldNameBytes) {
      throw Failure{source.path + u": column name \"" + parts[0] + u"\" is empty or longer than 20 bytes"};
    }
    bool widthOk = false;
    const int width = parts.size() == 3 ? parts[2].toInt(&widthOk) : 0;
    if (parts.size() == 3 && parts[1] == u"text" && widthOk && width > 0) {
      fields.push_back({parts[0], tables::kText, width});
    } else if (parts.size() == 2 && parts[1] == u"memo") {
      fields.push_back({parts[0], tables::kMemo, 0});
    } else {
      throw Failure{source.path + u": column \"" + definition + u"\" is neither name:text:width nor name:memo"};
    }
  }
  return fields;
}

void checkWidths(const Source& source, const std::vector<tables::Field>& fields) {
  for (size_t r = 0; r < source.rows.size(); ++r) {
    for (size_t c = 0; c < fields.size(); ++c) {
      const int bytes = text::byteLength(source.rows[r][c]);
      if (fields[c].type == tables::kText && bytes > fields[c].width) {
        source.fail(int(r), fields[c].name + u" \"" + source.rows[r][c] + u"\" takes " + QString::number(bytes) +
                                u" bytes, the field holds " + QString::number(fields[c].width));
      }
    }
  }
}

tables::TablePtr openOrFail(const QString& path) {
  tables::TablePtr table = tables::openTable(path);
  if (!table) throw Failure{path + u": cannot be opened as a table"};
  return table;
}

void setOrFail(tables::Table& table, int row, int column, const QString& text) {
  if (!table.setCell(row, column, text)) {
    throw Failure{table.path() + u": row " + QString::number(row) + u" column " + QString::number(column) +
                  u" could not be written"};
  }
}

int appendOrFail(tables::Table& table) {
  if (!table.appendRow()) throw Failure{table.path() + u": a row could not be appended"};
  return table.rowCount();
}

void moveOver(const QString& from, const QString& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
    throw Failure{to + u": cannot be written"};
  }
}

// Moves a staged table and its companion into place, the companion first: the table file is
// what says the table exists.
void install(const QString& staged, const QString& target) {
  tables::forgetFile(staged);
  if (files::exists(tables::memoPathFor(staged))) moveOver(tables::memoPathFor(staged), tables::memoPathFor(target));
  moveOver(staged, target);
  files::syncDirectory(QFileInfo(target).absolutePath());
  std::fprintf(stderr, "tarvano_make_tables: wrote %s\n", qPrintable(target));
}

void makeSystemTable(const QString& sourcePath, const QString& runDir, const QString& stageDir) {
  const Source source = readSource(sourcePath);
  const std::vector<tables::Field> fields = fieldsOf(source);
  checkWidths(source, fields);

  const QString name = QFileInfo(sourcePath).completeBaseName();
  const QString target = runDir + kSystemFolder + name + u".edb";
  if (files::exists(target)) return;

  const QString staged = stageDir + u'/' + name + u".edb";
  if (!tables::createTable(staged, fields)) throw Failure{staged + u": cannot be created"};
  const tables::TablePtr table = openOrFail(staged);
  for (const QStringList& cells : source.rows) {
    const int row = appendOrFail(*table);
    for (int c = 0; c < cells.size(); ++c) {
      if (!cells[c].isEmpty()) setOrFail(*table, row, c + 1, cells[c]);
    }
  }
  table->sync();
  install(staged, target);
}

// The first price-list row whose item name equals `name` byte for byte, as the item picker
// finds it; 0 when there is none.
int findItem(const tables::Table& prices, const QString& name) {
  for (int r = 1; r <= prices.rowCount(); ++r) {
    if (prices.cell(r, kPName) == name) return r;
  }
  return 0;
}

// An item's subtotal as the quote editor computes it: the part quantities summed, the sum
// written as text, and the unit price times that text read back.
QString subtotalOf(const tables::Table& quote, int row) {
  double quantity = 0;
  for (int k = 0; k < kPartBoxes; ++k) quantity += numbers::toNumber(quote.cell(row, quote_column::kFirstPart + k));
  const double price = numbers::toNumber(quote.cell(row, quote_column::kPrice));
  return numbers::fromDouble(price * numbers::toNumber(numbers::fromDouble(quantity)));
}

void makeSampleQuote(const QString& sourcePath, const QString& runDir, const QString& stageDir) {
  const Source source = readSource(sourcePath);
  const QString customer = QFileInfo(sourcePath).completeBaseName();
  const QString target = runDir + kCustomerFolder + customer + u".edb";
  if (files::exists(target) || files::exists(tables::memoPathFor(target))) return;

  // Without its master row the customer has been deleted (or renamed) in this run directory;
  // bringing back its quote would leave files that no customer names.
  const tables::TablePtr master = openOrFail(runDir + kSystemFolder + kMasterTable + u".edb");
  int masterRow = 0;
  for (int r = 1; r <= master->rowCount() && masterRow == 0; ++r) {
    if (master->cell(r, master_column::kName) == customer) masterRow = r;
  }
  if (masterRow == 0) return;
  const QString grade = master->cell(masterRow, master_column::kGrade);
  const tables::TablePtr prices = openOrFail(runDir + kSystemFolder + grade + u".edb");

  QDir(stageDir).mkpath(kCustomerFolder.mid(1));
  files::setRunDirectory(stageDir);
  if (!CreateQuoteTable(customer)) throw Failure{QuoteTablePath(customer) + u": cannot be created"};
  const QString staged = QuoteTablePath(customer);
  const tables::TablePtr quote = openOrFail(staged);

  std::vector<int> columns;
  std::vector<tables::Field> fields;
  for (const QString& name : source.header) {
    const int column = quote->columnOf(name);
    if (column != quote_column::kName && column < quote_column::kFirstPart) {
      throw Failure{sourcePath + u": column \"" + name + u"\" is not the item name or a part quantity"};
    }
    columns.push_back(column);
    fields.push_back(quote->field(column));
  }
  if (columns.front() != quote_column::kName) throw Failure{sourcePath + u": the first column is not 项目名称"};
  checkWidths(source, fields);

  for (size_t i = 0; i < source.rows.size(); ++i) {
    const QStringList& cells = source.rows[i];
    const int item = findItem(*prices, cells[0]);
    if (item == 0) source.fail(int(i), u'"' + cells[0] + u"\" is not in the price list " + grade);
    const int row = appendOrFail(*quote);
    setOrFail(*quote, row, quote_column::kCategory, prices->cell(item, kClass));
    setOrFail(*quote, row, quote_column::kName, prices->cell(item, kPName));
    setOrFail(*quote, row, quote_column::kUnit, prices->cell(item, kUnit));
    setOrFail(*quote, row, quote_column::kPrice, prices->cell(item, kPrice));
    setOrFail(*quote, row, quote_column::kDescription, prices->cell(item, kArts));
    for (size_t c = 1; c < columns.size(); ++c) {
      if (!cells[c].isEmpty()) setOrFail(*quote, row, columns[c], cells[c]);
    }
    setOrFail(*quote, row, quote_column::kSubtotal, subtotalOf(*quote, row));
  }
  quote->sync();
  files::setRunDirectory(runDir);
  install(staged, target);
}

QStringList sourcesIn(const QString& dir) {
  QStringList paths;
  for (const QString& name : QDir(dir).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    paths.append(dir + u'/' + name);
  }
  return paths;
}

}  // namespace
}  // namespace tarvano

int main(int argc, char** argv) {
  using namespace tarvano;
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarvano_make_tables <sources> <run directory>\n");
    return 2;
  }
  const QString sources = QFile::decodeName(argv[1]);
  const QString runDir = QDir(QFile::decodeName(argv[2])).absolutePath();
  try {
    for (const QString& folder : {kSystemFolder, kCustomerFolder}) {
      if (!QDir().mkpath(runDir + folder)) throw Failure{runDir + folder + u": cannot be created"};
    }
    QTemporaryDir stage(runDir + u"/.make_tables-XXXXXX");
    if (!stage.isValid()) throw Failure{runDir + u": no staging folder: " + stage.errorString()};
    // The quotes take their items from the tables written just before.
    for (const QString& path : sourcesIn(sources)) makeSystemTable(path, runDir, stage.path());
    for (const QString& path : sourcesIn(sources + kCustomerFolder.chopped(1))) {
      makeSampleQuote(path, runDir, stage.path());
    }
    tables::syncAll();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "tarvano_make_tables: %s\n", qPrintable(failure.message));
    return 1;
  }
  return 0;
}
