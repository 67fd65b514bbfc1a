// CustomPlugin: the windows of the editor's face drawn off screen, one at a time.

#include <algorithm>
#include <string>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "editor/ZEditorWindowShots.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/help/ZHelpExportRun.h"
#include "gui/ZEmbeddedEditor.h"
#include "product/CustomPlugin.h"

ZAudioPlugin::WindowShot CustomPlugin::WriteEditorWindowScreenshot(const char* path,
                                                                  const char* window) {
  const std::vector<std::string>& names = EditorWindowNames();
  if (path == nullptr || window == nullptr ||
      std::find(names.begin(), names.end(), window) == names.end())
    return WindowShot::kUnknownWindow;
  if (!CreateEditor()) return WindowShot::kFailed;
  auto* editor = dynamic_cast<ZEmbeddedEditor*>(GetPluginWindow());
  if (editor == nullptr) return WindowShot::kFailed;
  // The help export's run is the editor's pass off screen with its face shown on a window
  // system of its own: the window's picture is taken in that run, and the help writer the
  // editor was made with comes back after it.
  bool written = false;
  editor->SetHelpWriter([&](ZControl& root, const ZString& file) {
    auto* face = dynamic_cast<ZPluginEditorWindow*>(&root);
    if (face == nullptr) throw ZException(ZString(), ZString("The editor has no face."), 0);
    ZBitmap shot;
    CaptureEditorWindow(*face, ZString::FromUtf8(window), shot);
    shot.SavePNG(file);
    written = true;
  });
  const bool run = editor->WriteHelp(path, 1.0);
  editor->SetHelpWriter(&ExportEditorHelp);
  return run && written ? WindowShot::kWritten : WindowShot::kFailed;
}
