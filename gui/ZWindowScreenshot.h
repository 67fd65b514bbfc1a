#pragma once

// Window screenshots: a Ctrl+Shift right click on a window's caption panel saves the window's
// last frame as <user data>/SCREENSHOTS/<name>/<name>NN.png (ZControl::SaveWindowScreenshot).
//
// Threads: [main thread] everything.

#include "core/ZString.h"

// The plug-in name with every occurrence of the maker's name followed by one blank removed,
// found in any letter case.
ZString ScreenshotFolderName(const ZString& pluginName, const ZString& vendorName);
// base + "00.png" .. base + "99.png": the first that does not exist, else the last.
ZString NextScreenshotPath(const ZString& base);
