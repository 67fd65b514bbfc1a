#pragma once

// Paths in the framework's one normal form: '/' separators, absolute (a leading '/'), no trailing
// '/' except for the root "/" itself. These are text operations and existence tests; none of
// them throws except CreatePath and CombinePathChecked.

#include <string>

#include "core/ZString.h"

// The path with '\' turned into '/', one trailing '/' removed and, when relative, the process's
// current folder in front. The empty text stays empty.
ZString MakeAbsolutePath(const ZString& path);

// folder + '/' + name, with leading "../" of the name folded into the folder ("/a/b" and "../x"
// give "/a/x"). Only for names the program itself made: a name that comes from a file, a preset
// or a peer goes through CombinePathChecked.
ZString CombinePath(const ZString& folder, const ZString& name);

// CombinePath for one plain name from outside the program. Throws ZException "Invalid file name
// "{0}"." (code 2) for an empty name, ".", "..", or a name holding '/', '\' or a zero unit, so
// that no such name can reach outside the folder.
ZString CombinePathChecked(const ZString& folder, const ZString& name);

// The text before the last '\' (else before the last '/'; "/" for a name right below the root);
// empty when there is none.
ZString ExtractDirectory(const ZString& path);
// The name without its last extension: "a/b.c.d" gives "b.c", ".dirsettings" gives "".
ZString GetFileTitle(const ZString& path);
// The path with its extension (after the name's last '.') replaced, or one appended.
ZString ChangeFileExtension(const ZString& path, const ZString& extension);

// A file or a folder; true for the empty text.
bool FileExists(const ZString& path);
// A folder; true for the empty text.
bool DirectoryExists(const ZString& path);
// A file that is not a folder; false for the empty text.
bool FileIsRegular(const ZString& path);
// A folder that can be listed; true for the empty text.
bool DirectoryAccessible(const ZString& path);

// Creates the folder and every missing folder above it. Throws ZException "Could not create path
// "{0}"." (code 0) followed by one blank and the system's error text.
void CreatePath(const ZString& path);

namespace detail {

// The name after the last '\' (else after the last '/'), or the whole path.
ZString PathFileName(const ZString& path);
// The text after the name's last '.', or empty.
ZString PathExtension(const ZString& path);
// Creates one folder unless it exists (the empty text counts as existing); throws as CreatePath.
void CreateFolder(const ZString& folder);
// Index of the last unit equal to `unit`, or -1.
int32_t LastIndexOf(const ZString& text, char16_t unit);

// The path as the system takes it (UTF-8), and back. A name's bytes that are not UTF-8 come in
// as the units U+DC80 to U+DCFF and go out as the same bytes, so every name on disk stays
// reachable.
std::string SystemPath(const ZString& path);
ZString FromSystemPath(const std::string& path);

}  // namespace detail
