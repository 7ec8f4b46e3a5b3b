#pragma once
// Profile files: enciphered text files of sections ("[name]" lines) and key lines
// ("key=value"), read and edited only through the enciphered-file facility. Every routine
// opens the file, does its work and closes it within the call, and reports failure as its
// result; none shows a message.
//
// A section is looked up by the name its header lists as (the header line with every "["
// and "]" removed, then trimmed), so a listed name always reaches the section that produced
// it. A header that lists as exactly the name is taken first; only when there is none, the
// first one that does without regard to letter case. So "[Admin]" and "[admin]" in one file
// stay apart, while a name in any other letter case reaches the first of them.
//
// The path is in-out: each profile routine normalises it and leaves the result in the
// caller's variable. "\" and "/" both count as separators.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tarvano {

// Every pair of separators becomes its first one, scanning once from the start, so three
// in a row become two and a doubled one at the very start becomes one.
QString SingleSeparators(const QString& path);

// A bare file name (no separator) goes to the program's data folder; then SingleSeparators.
QString NormalisedProfilePath(const QString& path);

QString ReadProfileKey(QString& path, const QString& passPhrase, const QString& section, const QString& key,
                       const QString& defaultValue = {});

// True when the file opened; names then holds every section name in file order.
bool ListProfileSections(QString& path, const QString& passPhrase, QStringList& names);
// The same names for plain content already deciphered.
QStringList ProfileSections(QByteArrayView plain);

// Replaces the key's line in the section, or adds the line (and the section) when missing.
// False when an argument is blank, the file fails to open, or writing it back failed.
[[nodiscard]] bool WriteProfileKey(QString& path, const QString& passPhrase, const QString& section, const QString& key,
                     const QString& value);

// Removes the section's header and every line up to the next header. False when the
// section is not there (or the file could not be opened or written back).
[[nodiscard]] bool DeleteProfileSection(QString& path, const QString& passPhrase, const QString& section);

// Makes the folder together with every missing parent. A leading "/" is the root and a
// leading "X:" a drive; neither is looked for or made.
[[nodiscard]] bool EnsureDirectory(const QString& folder);

}  // namespace tarvano
