#pragma once

// The windows the editor's face opens, each drawn as a user first sees it: opened the way its
// control opens it, over the editor shown on the window system it runs on, painted and taken
// into a bitmap, then closed again. A modal window is taken from inside its modal run, which
// then ends as cancelled, so that nothing it would do is done.
//
// Threads: [main thread] everything, on the GUI thread.

#include <functional>
#include <string>
#include <vector>

#include "core/ZString.h"

class ZBitmap;
class ZControl;
class ZPluginEditorWindow;

// Sees a window and its picture while the window is still open (a modal one inside its run).
using ZWindowShotSeen = std::function<void(ZControl& window, const ZBitmap& shot)>;

// The windows' names, in the order they are listed: "rack" (the Rack window with the selected
// module's panel open, the first module's without a selection), "presets" (the Presets window
// of the rack's first modulator shape), "plugin-presets" (the main presets window of the face's
// preset button), "settings-menu", "value-entry" (the text entry of the face's first knob),
// "message-box" (the error that "Paste settings" shows over an empty clipboard) and
// "file-dialog" (the settings file's open dialog).
const std::vector<std::string>& EditorWindowNames();

// Opens the named window of an editor that is shown, takes its picture into shot and closes it.
// Throws ZException for a name not listed, an editor that is not shown, a window its face does
// not open or one that could not be drawn. seen, when given, sees the window and its picture.
void CaptureEditorWindow(ZPluginEditorWindow& editor, const ZString& name, ZBitmap& shot,
                         const ZWindowShotSeen& seen = {});
