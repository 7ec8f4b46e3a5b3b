#pragma once
// The program's run: 主窗口 as the start-up window, the program's events until it is
// destroyed, then every table's bytes to the disk.

namespace tarvano {

// Creates the process-wide state, loads 主窗口 and runs until 主窗口 is destroyed; returns
// the process's exit code. The application object exists already.
int RunProgram();

}  // namespace tarvano
