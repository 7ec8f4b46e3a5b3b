#pragma once
// The program's run: the run folder's lock first, then 主窗口 as the start-up window, the
// program's events until it is destroyed, then every table's bytes to the disk.

namespace tarvano {

// Takes the run folder's lock; when another live program holds it (or it cannot be taken),
// says so and returns 1 with nothing in the folder touched. Otherwise creates the
// process-wide state, loads 主窗口 and runs until 主窗口 is destroyed; returns the process's
// exit code. The application object exists already.
int RunProgram();

}  // namespace tarvano
