#pragma once
// Plain settings files: "[section]" lines and "key=value" lines in GBK text. Sections and
// keys are found with letter case disregarded and blanks around them ignored, as such files
// are written by hand too. Nothing here shows a message.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarvano::ini {

// No settings file is larger: set.ini holds a line or two. A larger one is neither read nor
// replaced.
inline constexpr qint64 kMaxFileBytes = qint64(1) << 20;

// The content with the key's value set: its line in the section is replaced, or a line is
// added at the end of the section, or the section is added at the end of the content. Every
// other line keeps its bytes and its line end; added lines end with CR LF.
QByteArray withKey(QByteArrayView content, const QString& section, const QString& key, const QString& value);

// Sets the key in the file, creating the file when it is missing. The file is replaced
// atomically, so a failed write leaves it as it was; false then, or when an existing file
// could not be read (it is not overwritten): a folder, pipe or device in its place, a link
// to one, or a file over the limit.
[[nodiscard]] bool writeKey(const QString& path, const QString& section, const QString& key, const QString& value);

}  // namespace tarvano::ini
