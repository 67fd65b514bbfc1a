#pragma once

// ZVST3EditorView: the editor as a VST3 host sees it. It embeds the plug-in's window into the
// host's X11 window (the window stays the plug-in's between attaches), keeps the two directions
// of resizing from echoing each other, and hands the editor's descriptors and tick to the run
// loop the host's frame offers, so that the GUI runs on the host's thread without a loop or
// thread of its own.
//
// Threads: [main thread] every call, on the host's GUI thread. While a menu or dialog of the
// editor waits, the host's loop turns and may call the view and the controller.

#include "platform/EmbeddedView.h"
#include "platform/vst3/Vst3EditorHelp.h"
#include "platform/vst3/Vst3EditorScreenshot.h"
#include "platform/vst3/Vst3EditorWindowScreenshot.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3RunLoop.h"
#include "platform/vst3/Vst3View.h"

class ZAudioPlugin;
class ZAudioPluginInterface;

class ZVST3EditorView final
    : public platform::vst3::RefCounted<
          platform::vst3::IPlugView, platform::vst3::IPlugViewContentScaleSupport,
          platform::vst3::IParameterFinder, platform::vst3::IEditorScreenshot,
          platform::vst3::IEditorWindowScreenshot, platform::vst3::IEditorHelpExport> {
 public:
  using tresult = platform::vst3::tresult;
  using ViewRect = platform::vst3::ViewRect;

  ZVST3EditorView(ZAudioPluginInterface& adapter, ZAudioPlugin& plugin);

  tresult queryInterface(const platform::vst3::TUID interfaceId, void** obj) override;
  tresult isPlatformTypeSupported(platform::vst3::FIDString type) override;
  tresult attached(void* parent, platform::vst3::FIDString type) override;
  tresult removed() override;
  tresult onWheel(float distance) override;
  tresult onKeyDown(char16_t key, int16_t keyCode, int16_t modifiers) override;
  tresult onKeyUp(char16_t key, int16_t keyCode, int16_t modifiers) override;
  tresult getSize(ViewRect* size) override;
  tresult onSize(ViewRect* newSize) override;
  tresult onFocus(platform::vst3::TBool state) override;
  tresult setFrame(platform::vst3::IPlugFrame* frame) override;
  tresult canResize() override;
  tresult checkSizeConstraint(ViewRect* rect) override;
  tresult setContentScaleFactor(ScaleFactor factor) override;
  tresult findParameter(platform::vst3::int32 xPos, platform::vst3::int32 yPos,
                        platform::vst3::ParamID& resultTag) override;
  // Creates the plug-in's window when needed; refused while the view is attached.
  tresult writeScreenshot(const platform::vst3::char8* path, double scale,
                          platform::vst3::int32 variant) override;
  // The same for a window the editor opens.
  tresult writeWindowScreenshot(const platform::vst3::char8* path,
                                const platform::vst3::char8* window) override;
  // The same for the editor's HTML help.
  tresult writeHelp(const platform::vst3::char8* folder, double scale) override;

  // The plug-in window's own size change, to the host's frame: true when the frame agreed or
  // the change is the echo of a resize the view requested.
  bool ChangeEditorSize(int32_t width, int32_t height);
  // The adapter goes: the window leaves the host and the view answers nothing from now on.
  void ForgetAdapter();
  // The editor's events and ticks run on a fiber, where a modal loop of the editor waits by
  // giving the host its thread back (ZWindowSystem::RunModalLoop). True while one waits so.
  bool ModalLoopWaiting() const;
  // Ends those loops as cancelled before the host changes what they show (the editor's size,
  // the plug-in's state): what called them runs to its end. Removing the view ends them too.
  void EndModalLoops();

 private:
  // What the run loop calls; the host holds references to it, so it outlives a removed view
  // and forgets the view when that goes.
  class RunLoopClient;

  ~ZVST3EditorView() override;
  platform::EmbeddedView* Window() const;
  void Register(platform::EmbeddedView& window);
  void Unregister();
  tresult Key(bool down, char16_t key, int16_t keyCode, const char* where);

  ZAudioPluginInterface* adapter_;
  ZAudioPlugin* plugin_;
  platform::vst3::InterfacePtr<platform::vst3::IPlugFrame> frame_;
  platform::vst3::InterfacePtr<platform::vst3::IRunLoop> runLoop_;
  platform::vst3::InterfacePtr<RunLoopClient> client_;
  // Set while the view asks the frame to resize or rescales the window: the window's size
  // reports are their echo.
  bool viewResizing_ = false;
  // Clear while the host's own onSize resizes the window: the host is not asked back.
  bool hostSizeRequestsAllowed_ = true;
};
