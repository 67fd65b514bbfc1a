#include "editor/help/ZSubWindowExport.h"

#include "core/ZException.h"
#include "core/ZStream.h"
#include "draw/ZBitmap.h"
#include "gui/ZHelpExportContext.h"
#include "editor/help/ZHelpSections.h"
#include "gui/ZControl.h"
#include "gui/ZControlFlags.h"
#include "gui/ZExclusiveWindow.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"

namespace {

// The context's screenshot for the scope, the outer one put back at its end.
class ScreenshotScope {
 public:
  ScreenshotScope(ZHelpExportContext& context, ZBitmap& shot)
      : context_(context), saved_(context.screenshot) {
    context_.screenshot = &shot;
  }
  ~ScreenshotScope() { context_.screenshot = saved_; }
  ScreenshotScope(const ScreenshotScope&) = delete;
  ScreenshotScope& operator=(const ScreenshotScope&) = delete;

 private:
  ZHelpExportContext& context_;
  ZBitmap* saved_;
};

// The documented state: defaults, laid out anew, painted, and announced for capture.
void PrepareForCapture(ZControl& control, ZControl& window) {
  control.ResetToDefaults();
  // A window embedded in a host's keeps the size the host gave it.
  if (!window.HasFlag(ZControlFlag::Embedded)) window.AdjustSizeToContent(false);
  // The control's window is a top-level window: the module's root only holds it.
  if (window.IsOnScreen()) window.UpdateWindow();
  if (ZWindows* gui = ZWindows::Instance()) {
    ZControlEventPayload payload{nullptr, &control, nullptr};
    gui->exportEvent.ExecuteImmediately(&payload);
  }
  control.ResetToDefaults();
  if (window.IsOnScreen()) {
    window.Invalidate();
    window.FlushDirtyRegion();
    if (ZNativeWindow* record = window.NativeRecord()) record->system.UpdateWindow(window);
  }
}

}  // namespace

void ExportSubWindowHtml(ZControl& control, ZHelpExportContext& context, const ZString& name,
                         int32_t mode, bool alwaysHeading) {
  const bool everyTime = name == ZString("#");
  if (!everyTime && context.MarkWindowExported(name.IsEmpty() ? control.id : name)) return;
  ZControl& window = control.window != nullptr ? *control.window : control;
  const ZExclusiveWindowScope exclusive(window, &window);
  if (HelpExportMode != 0) PrepareForCapture(control, window);

  ZBitmap shot;
  const ScreenshotScope screenshot(context, shot);
  if (!control.IsShowing()) throw ZException({}, ZString(kWindowClosedMessage), 0);
  window.TakeScreenshot(shot);

  if (mode == 0 || (mode < 0 && context.depth <= 0)) {
    ExportControlHelp(control, context, name, alwaysHeading);
    return;
  }
  const ZHelpNestingScope nesting(context);
  if (&window == &control) {
    if (control.controlType != ZControl::kWindow) ++context.level;
    context.page->WriteLine(ZString("<div class=\"subwindow\">"));
    context.inSubWindow = true;
    ExportControlHelp(control, context, ZString(), alwaysHeading);
    context.inSubWindow = false;
    context.page->WriteLine(ZString("</div>"));
  } else {
    ++context.level;
    ExportControlHelp(control, context, ZString(), alwaysHeading);
  }
}
