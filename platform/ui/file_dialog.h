#pragma once
#include <QString>
#include <functional>
#include <optional>

namespace tarvano {

struct FileDialogRequest {
  bool save = false;        // save dialog, else open
  QString title;
  QString filter;           // "description|pattern|description|pattern"
  QString defaultExtension; // without the dot
};

// Shows the common file dialog; the chosen path, or nothing when the user cancels.
std::optional<QString> showFileDialog(const FileDialogRequest& request);

// "a|b|c|d" → "a (b);;c (d)", the form QFileDialog takes.
QString qtFileFilter(const QString& filter);

// Tests answer instead of a person.
using FileDialogResponder = std::function<std::optional<QString>(const FileDialogRequest&)>;
void setFileDialogResponder(FileDialogResponder responder);

}  // namespace tarvano
