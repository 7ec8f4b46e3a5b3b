#pragma once
// Ending the program from the signed-in area. The window that holds the program's typed work
// (主窗口) names itself here when it is built, so that the signed-in area, which sits below it,
// can let it store that work without knowing it.

namespace tarvano {

class Form;

// The window destroyed first when the program ends from the signed-in area; the last one
// named counts.
void DestroyFirstOnProgramEnd(Form* window);

// Ends the program from the signed-in area with exit code 0. The window named above goes
// through its own destroy first (while it is loaded and not already going), which stores
// what its boxes hold, so a quantity typed there is not lost. Callers return right after it
// (under a test recorder the call comes back).
void EndProgramKeepingWork();

}  // namespace tarvano
