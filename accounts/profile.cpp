#include "accounts/profile.h"

#include "platform/cipher_file.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QStandardPaths>

#include <optional>

namespace tarvano {

namespace {

bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

qsizetype nextSeparator(const QString& s, qsizetype from) {
  for (qsizetype i = from; i < s.size(); ++i)
    if (isSeparator(s[i])) return i;
  return -1;
}

bool blank(const QString& s) { return text::trimmed(s).isEmpty(); }

// One line of the plain content: where it starts, where the next one starts, its bytes
// without the line end.
struct Line {
  qsizetype start = 0;
  qsizetype next = 0;
  QByteArray bytes;
};

Line readLine(CipherFile& f) {
  Line l;
  l.start = f.position();
  l.bytes = f.readLine();
  l.next = f.position();
  return l;
}

// The line and its line end go; the file stands where the line began.
void removeLine(CipherFile& f, const Line& l) {
  f.seek(l.start);
  f.deleteBytes(l.next - l.start);
  f.seek(l.start);
}

// Seeks to the end, first ending a last line that has no line end, so that a line
// inserted there does not run on from it.
void seekEndOnNewLine(CipherFile& f) {
  f.seekEnd();
  if (f.position() == 0) return;
  f.seek(f.position() - 1);
  if (!f.readLine().isEmpty()) f.insertLine({});
}

// A header is "[" first and "]" last once blanks are trimmed. Brackets are tested as
// characters: in GBK the second byte of some characters is the byte of "[" or "]".
std::optional<QString> headerText(const QByteArray& bytes) {
  if (!bytes.contains('[') || !bytes.contains(']')) return std::nullopt;  // most lines
  QString line = text::fromGbk(bytes);
  const QString t = text::trimmed(line);
  if (!t.startsWith(u'[') || !t.endsWith(u']')) return std::nullopt;
  return line;
}

bool isHeader(const QByteArray& bytes) { return headerText(bytes).has_value(); }

// A header line as the section list shows it: every bracket removed, then trimmed.
QString listedName(QString header) {
  header.remove(u'[');
  header.remove(u']');
  return text::trimmed(header);
}

// The index of the first "=" of a key line whose trimmed key equals `key`, else -1.
// "=" never occurs inside a GBK character, so the byte split is safe.
qsizetype matchingKeyLine(const QByteArray& bytes, const QString& key) {
  const qsizetype eq = bytes.indexOf('=');
  if (eq < 0 || text::trimmed(text::fromGbk(bytes.first(eq))) != key) return -1;
  return eq;
}

// Reads from the start to the section's header line and leaves the file just after it.
// Headers are matched by the name they list as, so every listed name reaches the section
// that produced it ("[Bob ]" and "[[Bob]]" are Bob's, never bob's). The first exact one is
// taken; only when no header lists as exactly that name, the first that does without
// regard to letter case.
std::optional<Line> findSection(CipherFile& f, const QString& section) {
  std::optional<Line> folded;
  while (!f.atEnd()) {
    Line l = readLine(f);
    const auto header = headerText(l.bytes);
    if (!header) continue;
    const QString listed = listedName(*header);
    if (listed == section) return l;
    if (!folded && text::equalsIgnoringCase(listed, section)) folded = l;
  }
  if (folded) f.seek(folded->next);
  return folded;
}

QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

}  // namespace

QString SingleSeparators(const QString& path) {
  QString out;
  out.reserve(path.size());
  for (qsizetype i = 0; i < path.size(); ++i) {
    out.append(path[i]);
    if (isSeparator(path[i]) && i + 1 < path.size() && isSeparator(path[i + 1])) ++i;
  }
  return out;
}

QString NormalisedProfilePath(const QString& path) {
  return SingleSeparators(nextSeparator(path, 0) < 0 ? dataFolder() + u'\\' + path : path);
}

QString ReadProfileKey(QString& path, const QString& passPhrase, const QString& section, const QString& key,
                       const QString& defaultValue) {
  path = NormalisedProfilePath(path);
  CipherFile f;
  if (!f.open(path, passPhrase, CipherFile::Mode::Read) || !findSection(f, section)) return defaultValue;
  while (!f.atEnd()) {
    const QByteArray line = f.readLine();
    if (isHeader(line)) break;
    const qsizetype eq = matchingKeyLine(line, key);
    if (eq < 0) continue;
    const QString value = text::fromGbk(QByteArrayView(line).sliced(eq + 1));
    return blank(value) ? defaultValue : value;
  }
  return defaultValue;
}

bool ListProfileSections(QString& path, const QString& passPhrase, QStringList& names) {
  path = NormalisedProfilePath(path);
  const auto plain = CipherFile::readAll(path, passPhrase);
  if (!plain) return false;
  names = ProfileSections(*plain);
  return true;
}

QStringList ProfileSections(QByteArrayView plain) {
  // Lines as the enciphered file's reader gives them: a CR goes only with the LF after it.
  QList<QByteArray> lines = plain.toByteArray().split('\n');
  QStringList names;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i + 1 < lines.size() && lines[i].endsWith('\r')) lines[i].chop(1);
    if (const auto header = headerText(lines[i])) names.append(listedName(*header));
  }
  return names;
}

bool WriteProfileKey(QString& path, const QString& passPhrase, const QString& section, const QString& key,
                     const QString& value) {
  if (blank(path) || blank(section) || blank(key) || blank(value)) return false;
  path = NormalisedProfilePath(path);
  CipherFile f;
  if (!f.open(path, passPhrase, CipherFile::Mode::ReadWrite)) return false;
  const QByteArray keyLine = text::toGbk(key + u'=' + value);
  if (const auto header = findSection(f, section)) {
    // The new line goes where the section's last line starts (or before the next header),
    // so it stays inside the section.
    qsizetype insertAt = header->next;
    while (!f.atEnd()) {
      const Line line = readLine(f);
      insertAt = line.start;
      if (isHeader(line.bytes)) break;
      const qsizetype eq = matchingKeyLine(line.bytes, key);
      if (eq < 0) continue;
      // Only what follows the first "=" changes; the key keeps its own blanks.
      removeLine(f, line);
      f.insertLine(QByteArray(line.bytes.first(eq + 1) + text::toGbk(value)));
      return f.close();
    }
    f.seek(insertAt);
    if (f.atEnd()) seekEndOnNewLine(f);
    f.insertLine(keyLine);
  } else {
    seekEndOnNewLine(f);
    f.insertLine(text::toGbk(u'[' + section + u']'));
    f.insertLine(keyLine);
  }
  return f.close();
}

bool DeleteProfileSection(QString& path, const QString& passPhrase, const QString& section) {
  path = NormalisedProfilePath(path);
  CipherFile f;
  if (!f.open(path, passPhrase, CipherFile::Mode::ReadWrite)) return false;
  const auto header = findSection(f, section);
  if (!header) return false;
  removeLine(f, *header);
  while (!f.atEnd()) {
    const Line line = readLine(f);
    if (isHeader(line.bytes)) break;
    removeLine(f, line);
  }
  return f.close();
}

bool EnsureDirectory(const QString& folder) {
  // A level counts as made when it is a folder afterwards, so a trailing separator (the
  // last level then comes twice) does not turn success into failure.
  const auto make = [](const QString& dir) { return files::makeDirectory(dir) || files::isDirectory(dir); };
  if (files::isDirectory(folder)) return true;
  qsizetype sep = nextSeparator(folder, 0);
  if (sep < 0) return make(folder);
  const QString t = text::trimmed(folder);
  const bool drive = t.size() > 1 && t[0].unicode() < 0x80 && t[1] == u':';
  if (drive || folder.startsWith(u'/')) sep = nextSeparator(folder, sep + 1);
  for (; sep >= 0; sep = nextSeparator(folder, sep + 1)) {
    const QString level = folder.left(sep);
    // An empty level (a path that starts with "\") can never be made.
    if (level.isEmpty() || (!files::isDirectory(level) && !files::makeDirectory(level))) return false;
  }
  return make(folder);
}

}  // namespace tarvano
