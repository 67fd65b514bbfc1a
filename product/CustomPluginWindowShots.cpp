// CustomPlugin: the windows of the editor's face drawn off screen, one at a time.

#include <algorithm>
#include <string>

#include "draw/ZBitmap.h"
#include "editor/ZEditorWindowShots.h"
#include "editor/ZPluginEditorWindow.h"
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
  const bool written = editor->RunOffscreenWith([&](ZControl& root) {
    auto* face = dynamic_cast<ZPluginEditorWindow*>(&root);
    if (face == nullptr) return false;
    ZBitmap shot;
    CaptureEditorWindow(*face, ZString::FromUtf8(window), shot);
    shot.SavePNG(ZString::FromUtf8(path));
    return true;
  });
  return written ? WindowShot::kWritten : WindowShot::kFailed;
}
