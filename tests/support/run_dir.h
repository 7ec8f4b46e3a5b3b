#pragma once
// A fresh copy of the shipped run directory in a temporary folder, with the platform's run
// directory pointed at it for the life of the fixture.
#include <QString>
#include <QTemporaryDir>

namespace tarvano::test {

class RunDir {
 public:
  RunDir();
  ~RunDir();
  QString path() const { return dir_.path(); }
  QString file(const QString& relative) const { return dir_.path() + relative; }

 private:
  QTemporaryDir dir_;
};

}  // namespace tarvano::test
