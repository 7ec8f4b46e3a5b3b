/*
 * One function-local AppState serves every caller; resetState assigns a fresh default.
 */
#include "app/state.h"

namespace tarvano {

AppState& state() {
  static AppState s;
  return s;
}

void resetState() { state() = AppState{}; }

}  // namespace tarvano
