#pragma once
#include <functional>

namespace tarvano::process {

// Ends the process at once with the code; no window is asked. Callers return right after
// it, because under a test recorder the call comes back.
void endProcess(int code);

// Tests record the call instead of ending the process; an empty function restores the real end.
void setEndRecorder(std::function<void(int)> recorder);

}  // namespace tarvano::process
