#include "widgets/styles/ZTexturedStyle.h"

#include <cmath>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZMemoryStream.h"
#include "core/ZPath.h"
#include "core/ZStringArray.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "io/ZFile.h"
#include "io/ZFileTypeList.h"
#include "widgets/dialogs/ZColorSettingsPanel.h"

namespace {

const ZXMLKey kStyleKey("Style");
const ZXMLKey kResizeKey("Resize");


double BaseScaleFactor() {
  ZWindows* windows = ZWindows::Instance();
  return windows != nullptr && windows->HasWindowSystem()
             ? windows->System().GetDefaultScaleFactor()
             : 1.0;
}

// A name the settings may give: one plain file title inside the style folder. The name is
// joined straight into a path, so separators, parent steps, hidden names and control
// characters are refused.
bool IsUsableStyleName(const ZString& name) {
  if (name.IsEmpty() || name[0] == u'.') return false;
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t c = name[i];
    if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\') return false;
    if (c == u'.' && i + 1 < name.Length() && name[i + 1] == u'.') return false;
  }
  return true;
}

ZString StylePath(const ZString& styleFolder, const ZString& styleName) {
  ZString file(styleName);
  file.Append(ZString(".zstyle"));
  return CombinePath(styleFolder, file);
}

}  // namespace

ZTexturedStyle::~ZTexturedStyle() = default;

ZStyleInfo& ZTexturedStyle::GetInfo(ZStyleInfo& info) const {
  info.reserved = 0;
  info.version = 1;
  info.className = ZString("ZTexturedStyle");
  info.description = ZString("Universal textured style using XML definition");
  info.author = ZString();
  return info;
}

void ZTexturedStyle::LoadStyleFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  LoadResources(file);
}

bool ZTexturedStyle::TryNamedStyle(const ZString& styleFolder, const ZString& styleName) {
  const ZString path = StylePath(styleFolder, styleName);
  if (!FileIsRegular(path)) return false;
  try {
    LoadStyleFile(path);
    return true;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("Load style");
  }
  return false;
}

ZString ZTexturedStyle::FirstStyleFile(const ZString& styleFolder, const char* extension) {
  ZFileTypeList filter;
  filter.Add(ZString("Styles"), ZString::FromCString(extension));
  ZStringArray files;
  ZFile::GetFileList(false, true, ZString(), styleFolder, false, files, &filter, nullptr);
  return files.Count() > 0 ? files[0] : ZString();
}

void ZTexturedStyle::ApplySettings(const ZXMLItem& settings) {
  if (ResourcesGiven()) return;
  resources_.reset();
  settings_.Assign(settings);
  const ZString styleFolder = GetFolder();
  const ZString asked = settings.GetAttributeText(kStyleKey, ZString());
  ZString loaded = asked;
  bool done = false;
  if (IsUsableStyleName(asked) && TryNamedStyle(styleFolder, asked)) {
    try {
      ZStyle::ApplySettings(settings);
      done = true;
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("Load style");
    }
  }
  if (!done) {
    loaded = ZString("Neon");
    const ZString neon = StylePath(styleFolder, loaded);
    bool found = false;
    if (FileIsRegular(neon)) {
      try {
        LoadStyleFile(neon);
        found = true;
      } catch (const ZException&) {
      }
    }
    if (!found) {
      ZString first = FirstStyleFile(styleFolder, "zstyle");
      if (first.IsEmpty()) first = FirstStyleFile(styleFolder, "zrf");
      if (first.IsEmpty())
        throw ZException(ZString(), ZString("No styles are available. Please reinstall the software."),
                         ZException::kGeneral);
      loaded = GetFileTitle(first);
      LoadStyleFile(first);
    }
    ZStyle::ApplySettings(settings);
  }
  name = loaded;
}

void ZTexturedStyle::StoreSettings(ZXMLItem& settings) {
  ZStyle::StoreSettings(settings);
  settings.SetAttribute(kStyleKey, ZVariant(name));
}

bool ZTexturedStyle::HasSameSettings(ZXMLItem& settings) {
  const ZString asked = settings.GetAttributeText(kStyleKey, ZString());
  if (asked.CompareNoCase(0, name, 0, INT32_MAX) != 0) return false;
  // The base compares the name exactly: it sees the one loaded.
  settings.SetAttribute(kStyleKey, ZVariant(name));
  const bool same = ZStyle::HasSameSettings(settings);
  settings.SetAttribute(kStyleKey, ZVariant(asked));
  return same;
}

std::unique_ptr<ZStyleInterface> ZTexturedStyle::CreateInstance() {
  return std::make_unique<ZTexturedStyle>();
}

std::unique_ptr<ZResourceLibrary> ZTexturedStyle::CopyResources() const {
  ZMemoryStream bytes;
  GetResources().Save(bytes);
  bytes.Seek(0, 0);
  auto library = std::make_unique<ZResourceLibrary>();
  library->Load(bytes);
  return library;
}

std::unique_ptr<ZTexturedStyle> ZTexturedStyle::NewSibling() {
  auto copy = std::make_unique<ZTexturedStyle>();
  copy->folder = folder;
  copy->attachedModule = attachedModule;
  if (ResourcesGiven())
    copy->SetResources(CopyResources());
  else
    copy->ApplySettings(settings_);
  return copy;
}

std::unique_ptr<ZStyle> ZTexturedStyle::Clone() {
  std::unique_ptr<ZTexturedStyle> copy = NewSibling();
  if (initialized_) copy->Initialize(attachedModule);
  return copy;
}

void ZTexturedStyle::Initialize(ZModule* guiContext) {
  copies_.clear();
  scaleFactor_ = BaseScaleFactor();
  ZStyle::Initialize(guiContext);
  auto fresh = std::make_unique<ZStyleDescription>();
  auto borders = defaultLayoutBorders_;
  fresh->Read(GetResources(), *this, borders);
  description_ = std::move(fresh);
  defaultLayoutBorders_ = borders;
  initialized_ = true;
}

std::unique_ptr<ZTexturedStyle> ZTexturedStyle::MakeCopy(double s) {
  ZXMLItem& item = ResourcesGiven() ? static_cast<ZXMLItem&>(GetResources()) : settings_;
  const ZXMLAttributeNode* node = item.Attributes().Find(kResizeKey);
  const bool hadResize = node != nullptr;
  const ZVariant oldResize = hadResize ? node->value : ZVariant();
  const double r = hadResize ? node->value.GetDouble() : 1.0;
  const auto restore = [&] {
    if (hadResize)
      item.SetAttribute(kResizeKey, oldResize);
    else
      item.RemoveAttribute(kResizeKey);
  };
  item.SetAttribute(kResizeKey, ZVariant(s * r / BaseScaleFactor()));
  try {
    std::unique_ptr<ZTexturedStyle> copy = NewSibling();
    copy->Initialize(attachedModule);
    copy->scaleFactor_ = s;
    restore();
    return copy;
  } catch (...) {
    restore();
    throw;
  }
}

ZStyle& ZTexturedStyle::ForWindow(const ZControl& window) {
  const ZNativeWindow* record = window.NativeRecord();
  const double s = record != nullptr ? record->scaleFactor : scaleFactor_;
  if (!(s > 0.0) || !std::isfinite(s) || std::fabs(s - scaleFactor_) < kSameScale) return *this;
  for (const auto& copy : copies_)
    if (std::fabs(copy->scaleFactor_ - s) < kSameScale) return *copy;
  try {
    copies_.push_back(MakeCopy(s));
    return *copies_.back();
  } catch (const ZException&) {
    return *this;
  }
}

ZControl* ZTexturedStyle::CreateSettingsPanel(ZControl& parent) {
  auto* panel = new ZColorSettingsPanel(parent, *this);  // a child of the GUI root
  panel->SetFlag(ZControlFlag::CloseOnDeactivate, false);
  return panel;
}
