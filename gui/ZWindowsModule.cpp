#include "gui/ZWindowsModule.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "core/ZSystemUtilities.h"
#include "gui/ZControl.h"
#include "gui/ZGuiSettings.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "io/ZXMLItem.h"

namespace {

// Each shrinking step takes this much off the scale factor.
constexpr double kShrinkStep = 0.2;

}  // namespace

ZWindowsModule::ZWindowsModule()
    : windows_(&ZWindows::AddModule(
          GetDataPath_File_UserEx(ZString(ZGuiSettings::kFileName), false))) {}

ZWindowsModule::~ZWindowsModule() {
  CloseZWindows();
  ZWindows::ReleaseModule(*windows_);
}

void ZWindowsModule::InitializeGUI(const ZXMLItem* configuration, ZStyle* given,
                                   ZWindowSystem* system) {
  try {
    windows_->SetWindowSystem(system);
    PrepareRootAndStyle(configuration, given);
  } catch (const ZException& e) {
    ZString text("Could not initialize the GUI subsystem.\n\nError: ");
    text.Append(e.GetMessage());
    ShowWarningBox(text);
    DropRootAndStyle();
    throw;
  }
}

void ZWindowsModule::PrepareGUI(const ZXMLItem* configuration) {
  try {
    PrepareRootAndStyle(configuration, nullptr);
  } catch (const ZException&) {
    DropRootAndStyle();
    throw;
  }
}

void ZWindowsModule::PrepareRootAndStyle(const ZXMLItem* configuration, ZStyle* given) {
  if (rootControl_ == nullptr) {
    auto root = std::make_unique<ZControl>(nullptr, ZString("Root"));
    root->context = this;
    root->SetFlag(ZControlFlag::CreatesWindows, true);
    rootControl_ = std::move(root);
  }
  if (style != nullptr) return;
  if (given != nullptr) {
    windows_->RegisterStyle(*given);
    style = given;
    given->attachedModule = this;
    given->Attach(*this);
  } else {
    CreateStyle(configuration);
  }
}

void ZWindowsModule::DropRootAndStyle() {
  rootControl_.reset();
  windows_->ReleaseStyle(style);
  style = nullptr;
}

void ZWindowsModule::ApplyToStyle(const ZXMLItem& settings) {
  if (style != nullptr) {
    style->attachedModule = this;
    style->ApplySettings(settings);
    style->Initialize(this);
  } else {
    style = windows_->FindOrCreateStyle(*this, settings);
  }
}

void ZWindowsModule::CreateStyle(const ZXMLItem* configuration) {
  // The textured style of the built-in style resource is not offered here: the module builds
  // its style from the settings alone.
  if (style != nullptr) style = windows_->UnshareStyle(style);
  try {
    ZXMLItem settings{ZString(kStyleConfigurationName)};
    const bool sharedRead = LoadStyleSettings(settings);
    // The caller's configuration overrides settings shared by other modules.
    if (configuration != nullptr && sharedRead) settings.CopyAttributes(*configuration);
    ApplyToStyle(settings);
  } catch (const ZException&) {
    const ZXMLItem empty{ZString(kStyleConfigurationName)};
    ApplyToStyle(configuration != nullptr ? *configuration : empty);
  }
  if (style == nullptr) {
    throw ZException(ZString(),
                     "No style couldn't be created. Ensure you have any fonts installed in your "
                     "operating system. Consider reinstalling the software and/or operating "
                     "system.",
                     0);
  }
}

bool ZWindowsModule::LoadStyleSettings(ZXMLItem& document) {
  if (ownStyleSettingsFile) {
    const ZString own = GetStyleSettingsPath(true);
    if (FileExists(own)) {
      document.LoadFromFile(own);
      return false;
    }
    document.LoadFromFile(GetStyleSettingsPath(false));
    return true;
  }
  document.LoadFromFile(GetStyleSettingsPath(false));
  return false;
}

void ZWindowsModule::StoreStyleConfiguration(ZXMLItem& document) {
  document.SetName(ZString(kStyleConfigurationName));
  if (style != nullptr) style->StoreSettings(document);
}

void ZWindowsModule::SaveStyleSettings(int32_t choice) {
  ZXMLItem document;
  StoreStyleConfiguration(document);
  const bool own = choice == 1 || (choice < 0 && ownStyleSettingsFile);
  document.SaveTextToFile(GetStyleSettingsPath(own), false);
}

ZString ZWindowsModule::GetStyleSettingsPath(bool ownFolder) const {
  const ZString folder = GetDataPath_User(ownFolder ? GetModuleName() : ZString(), false);
  return CombinePath(folder, ZString(kStyleSettingsFile));
}

void ZWindowsModule::CloseZWindows() {
  try {
    rootControl_.reset();
    ZStyle* held = style;
    style = nullptr;
    windows_->ReleaseStyle(held);
  } catch (const ZException&) {
    // Going down: nothing to tell anyone.
  } catch (...) {
    ZReportSystemException("ZWindowsModule::CloseZWindows");
  }
}

bool ZWindowsModule::Fits(ZControl& window, int32_t extraWidth, int32_t extraHeight) {
  // A host's editor is made before it opens on a window system: there is no screen to measure.
  if (!windows_->HasWindowSystem()) return true;
  ZRect area;
  windows_->System().GetWorkAreaAt(area, nullptr);
  const int64_t width = int64_t(area.x2) - area.x1 + 1;
  const int64_t height = int64_t(area.y2) - area.y1 + 1;
  return width >= int64_t(window.minimalSize.x) + extraWidth &&
         height >= int64_t(window.minimalSize.y) + extraHeight;
}

void ZWindowsModule::Relayout(ZControl& window, ZXMLItem& settings) {
  style->attachedModule = this;
  style->ApplySettings(settings);
  style->Initialize(this);
  windows_->UpdateStyle(style);
  windows_->layoutHooks->RequestRelayout(window);
}

bool ZWindowsModule::EnsureWindowFitsTheScreen(ZControl& window, bool save, int32_t extraWidth,
                                               int32_t extraHeight) {
  windows_->layoutHooks->UpdateLayout(window);
  if (Fits(window, extraWidth, extraHeight)) return true;
  if (style == nullptr) return false;
  style = windows_->UnshareStyle(style);
  ZXMLItem settings{ZString(kStyleConfigurationName)};
  style->StoreSettings(settings);
  const ZXMLKey resizeKey("Resize");
  const double resize =
      settings.HasAttribute(resizeKey) ? settings.GetAttribute().GetDouble() : 1.0;
  // nearbyint rounds ties to even in the default rounding mode.
  int32_t steps = resize < 0.1 ? 5 : static_cast<int32_t>(std::nearbyint(std::min(resize, 1e6) * 5));
  const int32_t limit = windows_->System().GetDefaultScaleFactor() < 1.5 ? 5 : 3;
  for (;;) {
    if (steps <= limit) {
      settings.SetAttribute(ZXMLKey("Style"), ZVariant(ZString("Neon")));
      settings.SetAttribute(ZXMLKey("SetDefaultColors"), ZVariant(int8_t{1}));
      Relayout(window, settings);
      if (!Fits(window, extraWidth, extraHeight)) return false;
      break;
    }
    --steps;
    settings.SetAttribute(resizeKey, ZVariant(steps * kShrinkStep));
    Relayout(window, settings);
    if (Fits(window, extraWidth, extraHeight)) break;
  }
  if (save) SaveStyleSettings(-1);
  return true;
}
