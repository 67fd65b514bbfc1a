#pragma once

// ZWindowsModule: the library module with its GUI. It is the context of every control of its
// windows: it owns the root control they are created under and holds the style they paint with
// unless a window has its own. The module builds its style from its style settings file
// ("StyleSettingsV13.cfg", in its own data folder or shared by all modules) and the caller's
// configuration, and shrinks the style when a window does not fit the screen.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "core/ZModule.h"
#include "core/ZString.h"

class ZControl;
class ZStyle;
class ZWindows;
class ZWindowSystem;
class ZXMLItem;

class ZWindowsModule : public ZModule {
 public:
  static constexpr char kStyleSettingsFile[] = "StyleSettingsV13.cfg";
  static constexpr char kStyleConfigurationName[] = "StyleConfiguration";

  // Joins the GUI object, which the first module makes (reading "GPU.xml" of the user data
  // folder).
  ZWindowsModule();
  ~ZWindowsModule() override;

  // Attaches the window system (null: the process's own), creates the root control and the
  // style (the given one, registered, or one built by CreateStyle from the configuration). A
  // ZException is shown in a warning box, the root control and style are dropped, and it
  // passes on.
  void InitializeGUI(const ZXMLItem* configuration, ZStyle* style, ZWindowSystem* system);
  // The root control and the style as InitializeGUI makes them, without a window system: a
  // host's editor lends its own when it opens (ZWindows::AddOpenWindow). A ZException drops
  // both again and passes on.
  void PrepareGUI(const ZXMLItem* configuration);
  // Builds the module's style, or gives it the settings anew: from the style settings file,
  // overridden by the configuration when the shared file stood in for the module's own; from
  // the configuration alone (or nothing) when the file cannot be read.
  void CreateStyle(const ZXMLItem* configuration);
  // Reads the style settings into document; true when the shared file was read although the
  // module's own was asked for. Throws ZException when the file cannot be read.
  bool LoadStyleSettings(ZXMLItem& document);
  // Writes the style's settings as XML text: choice 1 the own file, 0 the shared one, negative
  // by ownStyleSettingsFile.
  void SaveStyleSettings(int32_t choice);
  // Names the document "StyleConfiguration" and stores the style's settings into it.
  void StoreStyleConfiguration(ZXMLItem& document);
  ZString GetStyleSettingsPath(bool ownFolder) const;
  // Destroys the root control (and every window under it) and releases the style. Runs again
  // harmlessly.
  void CloseZWindows();
  // True when the window fits the primary monitor's work area with the extra size, at once or
  // after the style was shrunk in steps of 0.2 (down to 1.0, or 0.6 on monitors scaled 1.5 or
  // more) and finally switched to "Neon" with default colours. Saves the style settings when
  // save is set and the style had to change.
  bool EnsureWindowFitsTheScreen(ZControl& window, bool save, int32_t extraWidth,
                                 int32_t extraHeight);

  ZWindows& Windows() const noexcept { return *windows_; }
  ZControl* RootControl() const noexcept { return rootControl_.get(); }

  // The style every window without its own paints with; counted by the GUI object.
  ZStyle* style = nullptr;
  // While set, only this window takes input and is activated.
  ZControl* exclusiveWindow = nullptr;
  // The plug-in the module's windows belong to and its maker's name (the configuration's
  // "company"): window screenshots go to a folder of the plug-in name without the maker's.
  ZString pluginName;
  ZString vendorName;
  // True: the style settings live in the module's own data folder; false: the shared one.
  bool ownStyleSettingsFile = true;

 private:
  void PrepareRootAndStyle(const ZXMLItem* configuration, ZStyle* given);
  void DropRootAndStyle();
  // The style takes the settings and serves this module.
  void ApplyToStyle(const ZXMLItem& settings);
  bool Fits(ZControl& window, int32_t extraWidth, int32_t extraHeight);
  void Relayout(ZControl& window, ZXMLItem& settings);

  std::unique_ptr<ZControl> rootControl_;
  ZWindows* windows_ = nullptr;
};
