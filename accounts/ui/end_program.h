#pragma once

namespace tarvano {

// Ends the program from the signed-in area with exit code 0. 主窗口 goes through its own
// destroy first, which stores what its boxes hold, so a quantity typed there is not lost.
// Callers return right after it (under a test recorder the call comes back).
void EndProgramKeepingWork();

}  // namespace tarvano
