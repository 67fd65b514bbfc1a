#pragma once

// The editor control of a file parameter, by the parameter's form: the folder list is a file
// selector over the base folder (400 wide) with "Custom path" and "Favourites" below it; a path
// with a select button is a path selector showing the path relative to the base folder; a
// plain path is an edit, or with the inline bit an inline field that becomes the parent's
// primary child. The control is the parameter's attached control while it lives, and follows
// the parameter's posted changes.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZFavoriteDirectories;
class ZFileParameter;

// The control (owned by parent), or null for the inline field. outFlags (when given): 3 for the
// file selector, 0 for the inline field, else 2 when the parameter's flags E have 0x04, else 0.
ZControl* CreateFileParameterControl(ZFileParameter& parameter, ZControl& parent,
                                     int32_t* outFlags);

// A path dropped on the folder list: nothing unless something exists there; inside the base
// folder (whole names) the path relative to it with the custom-path flag off, elsewhere the
// absolute path with the flag on. True when the parameter took it.
bool DropPathOnFileParameter(ZFileParameter& parameter, const ZString& dropped);

// The favourites menu's choice id (negative: none): a favourite's index gives the parameter its
// path and flag (true); the create-or-delete id changes and writes the favourites file (false).
bool ApplyFavoriteChoice(ZFileParameter& parameter, ZFavoriteDirectories& favorites, int32_t id,
                         const ZString& file);
