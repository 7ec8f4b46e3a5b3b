#pragma once
// For tests of the printable pages: a page's layout as the rows it prints with its page
// breaks between them, and a written page read back as text.
#include "platform/files.h"
#include "platform/text.h"

#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

namespace tarvano::test {

// In a layout: a page break; any other number is the table row printed there.
inline constexpr int kBreak = 0;

inline std::vector<int> rowsFromTo(int first, int last) {
  std::vector<int> rows;
  for (int r = first; r <= last; ++r) rows.push_back(r);
  return rows;
}

inline std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The GBK page as UTF-8, so a mismatch shows readable text.
inline std::string pageText(const QString& path) {
  const auto bytes = files::readFile(path);
  return bytes ? text::fromGbk(*bytes).toStdString() : "(no page)";
}

}  // namespace tarvano::test
