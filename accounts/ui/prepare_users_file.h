#pragma once

namespace tarvano {

// Makes the users file ready for the sign-in window: its path, its folder, the user names,
// and the default administrator when the file lists no user. When the folder cannot be
// made it says so and ends the program; the caller returns at once after it.
void PrepareUsersFile();

}  // namespace tarvano
