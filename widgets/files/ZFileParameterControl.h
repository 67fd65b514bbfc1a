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

class ZControl;
class ZFileParameter;

// The control (owned by parent), or null for the inline field. outFlags (when given): 3 for the
// file selector, 0 for the inline field, else 2 when the parameter's flags E have 0x04, else 0.
ZControl* CreateFileParameterControl(ZFileParameter& parameter, ZControl& parent,
                                     int32_t* outFlags);
