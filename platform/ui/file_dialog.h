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

// Shows the common file dialog; the chosen path, or nothing when the user cancels. Its
// texts are Chinese (see language.h), the files' dates in the program's locale too.
std::optional<QString> showFileDialog(const FileDialogRequest& request);

// "a|b|c|d" → "a (b);;c (d)", the form QFileDialog takes. A description that ends with its
// own patterns in brackets is taken as it is: "用户信息备份文件(*.usb)|*.usb" shows
// "用户信息备份文件(*.usb)", not the patterns twice.
QString qtFileFilter(const QString& filter);

// Tests answer instead of a person.
using FileDialogResponder = std::function<std::optional<QString>(const FileDialogRequest&)>;
void setFileDialogResponder(FileDialogResponder responder);

}  // namespace tarvano
