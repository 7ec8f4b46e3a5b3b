#include "platform/ini_file.h"

#include "platform/files.h"
#include "platform/text.h"

#include <optional>

namespace tarvano::ini {

namespace {

// One line of the content: its bytes without the line end, and where the next line starts.
struct Line {
  qsizetype start = 0;
  qsizetype end = 0;   // before the line end
  qsizetype next = 0;  // after the line end
};

Line lineAt(QByteArrayView content, qsizetype start) {
  Line l{start, content.size(), content.size()};
  const qsizetype lf = content.indexOf('\n', start);
  if (lf >= 0) {
    l.end = lf;
    l.next = lf + 1;
  }
  if (l.end > start && content[l.end - 1] == '\r') --l.end;
  return l;
}

// Brackets and "=" are tested on the decoded text: the second byte of a GBK character may
// be the byte of "[" or "]".
QString decoded(QByteArrayView content, const Line& l) {
  return text::trimmed(text::fromGbk(content.sliced(l.start, l.end - l.start)));
}

std::optional<QString> sectionName(const QString& line) {
  if (!line.startsWith(u'[') || !line.endsWith(u']') || line.size() < 2) return std::nullopt;
  return text::trimmed(line.sliced(1, line.size() - 2));
}

bool isKeyLine(const QString& line, const QString& key) {
  const qsizetype eq = line.indexOf(u'=');
  return eq >= 0 && text::equalsIgnoringCase(text::trimmed(line.first(eq)), key);
}

}  // namespace

QByteArray withKey(QByteArrayView content, const QString& section, const QString& key, const QString& value) {
  const QByteArray keyLine = text::toGbk(key + u'=' + value);
  const QByteArray crlf("\r\n");
  bool inSection = false;
  qsizetype sectionEnd = -1;  // after the section's last non-blank line
  for (qsizetype pos = 0; pos < content.size();) {
    const Line l = lineAt(content, pos);
    pos = l.next;
    const QString line = decoded(content, l);
    if (const auto name = sectionName(line)) {
      if (inSection) break;
      inSection = text::equalsIgnoringCase(*name, section);
      if (inSection) sectionEnd = l.next;
      continue;
    }
    if (!inSection) continue;
    if (isKeyLine(line, key))
      return content.first(l.start).toByteArray() + keyLine + content.sliced(l.end).toByteArray();
    if (!line.isEmpty()) sectionEnd = l.next;
  }
  QByteArray out;
  if (sectionEnd >= 0) {
    out = content.first(sectionEnd).toByteArray();
    // A last line without its line end must not run on into the added one.
    if (!out.endsWith('\n')) out += crlf;
    return out + keyLine + crlf + content.sliced(sectionEnd).toByteArray();
  }
  out = content.toByteArray();
  if (!out.isEmpty() && !out.endsWith('\n')) out += crlf;
  return out + text::toGbk(u'[' + section + u']') + crlf + keyLine + crlf;
}

bool writeKey(const QString& path, const QString& section, const QString& key, const QString& value) {
  QByteArray content;
  if (files::exists(path)) {
    const auto bytes = files::readFile(path, kMaxFileBytes);
    if (!bytes) return false;
    content = *bytes;
  }
  return files::writeFile(path, withKey(content, section, key, value));
}

}  // namespace tarvano::ini
