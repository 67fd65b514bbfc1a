#pragma once

// Where the code of this library lies on disk.

#include <string>

namespace platform {

// The absolute path of the shared object that holds this code (the program itself when the
// framework is linked into one); empty when the system cannot tell.
std::string LibraryFilePath();

}  // namespace platform
