#pragma once

// Copying a file or a whole folder tree, used to seed a user's data folder from the global one.

#include "core/ZString.h"

// Copies the source file, or the source folder with everything below it, to the destination;
// the empty source copies nothing. Passes on the errors of the folder creation, the file copy
// and the listing.
void CopyFolderRecursive(const ZString& source, const ZString& destination);
