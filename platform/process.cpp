#include "platform/process.h"

#include "platform/table_file.h"

#include <cstdlib>

namespace tarvano::process {

namespace {
std::function<void(int)>& recorder() {
  static std::function<void(int)> r;
  return r;
}
}  // namespace

void endProcess(int code) {
  if (recorder()) {
    recorder()(code);
    return;
  }
  tables::syncAll();  // what was written must reach the disk before we go
  std::_Exit(code);
}

void setEndRecorder(std::function<void(int)> r) { recorder() = std::move(r); }

}  // namespace tarvano::process
