#pragma once

// The starter of an HTML help export run: the editor's help as FOLDER/index.html with its
// pictures in FOLDER/images/ and the page's stylesheet FOLDER/help.css. The editor window is
// exported first; every sub-window its controls and tool buttons open during the run (through
// ZControl::ExportHelp and the help-export events) follows in place.
//
// Threads: [main thread] everything, on the GUI thread.

#include "core/ZString.h"

class ZControl;

inline constexpr char kHelpPageName[] = "index.html";
inline constexpr char kHelpImagesFolder[] = "images";
inline constexpr char kHelpStylesheetName[] = "help.css";

// Runs the export over the window. The PNG files an earlier run left in the images folder are
// removed first, so that two runs give the same folder. Throws the ZException of a folder, the
// page, an image or a window that closed itself; the page is written only when the run succeeded.
void ExportEditorHelp(ZControl& window, const ZString& folder);
