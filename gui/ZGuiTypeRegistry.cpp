#include "gui/ZGuiTypeRegistry.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "gui/ZGuiCreators.h"
#include "gui/ZLayoutKinds.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

const std::array<std::string_view, 47> ZGuiTypeRegistry::kElementNames = {
    "grid", "top", "left", "right", "bottom", "corner", "vertical", "horizontal", "overlay",
    "occupyborder", "control", "panel", "display", "editor", "container", "static", "label",
    "multilinestatic", "button", "repeaterbutton", "checkbox", "comboedit", "edit",
    "multilineedit", "tabset", "listbox", "treecontrol", "menubar", "progressbar", "scrollbar",
    "tracker", "vtracker", "rotator", "knob", "valuebutton", "zoomer", "splitter", "switcher",
    "selector", "directorytree", "coloreditor", "colorselectbutton", "filelistbox",
    "fileselector", "grapheditor", "signalgeneratoreditor", "vector2deditor"};

const std::array<std::string_view, 30> ZGuiTypeRegistry::kValueNames = {
    "int", "int32", "int64", "int16", "float", "double", "stepdouble", "percents",
    "signalgeneratorshape", "frequency", "frequencylog", "frequencylinear", "volume", "panorama",
    "pitch", "timems", "stdicon", "stdbitmap", "stdcursor", "stdfont", "stdcolor",
    "horizontalobjectlayout", "verticalobjectlayout", "language", "country", "threadpriority",
    "controltype", "captiontype", "modalvalue", "checkboxstate"};

namespace {

thread_local ZGuiTypeRegistry* gInstalled = nullptr;
thread_local int32_t gDescriptionDepth = 0;

template <size_t N>
bool InVocabulary(const ZString& name, const std::array<std::string_view, N>& names) {
  for (std::string_view n : names) {
    const ZString known = ZString::Constant(n.data(), static_cast<int32_t>(n.size()));
    if (ZString::CompareNoCase(name.Ref(), known.Ref()) == 0) return true;
  }
  return false;
}

[[noreturn]] void RefuseName(const ZString& name) {
  throw ZException::FromFormatter(
      {}, ZStringFormatter("\"{0}\" is not a type name of GUI descriptions.").AppendString(name),
      ZException::kArgumentOutOfRange);
}

template <class Layout, int32_t Setting>
ZLayout& MakeLayout(ZControl& parent) {
  return *new Layout(parent, Setting);  // registers itself in parent's layouts
}

ZLayout& MakeOccupyBorder(ZControl& parent) { return *new ZOccupyBorderLayout(parent, 0, 0, 0, 0); }

}  // namespace

ZDescriptionDepthGuard::ZDescriptionDepthGuard() {
  if (gDescriptionDepth >= ZControl::kMaxDescriptionDepth) {
    throw ZException::FromFormatter(
        {}, ZStringFormatter("The GUI description nests deeper than {0} elements.")
                .AppendInt(ZControl::kMaxDescriptionDepth),
        ZException::kInvalidStreamContent);
  }
  ++gDescriptionDepth;
}

ZDescriptionDepthGuard::~ZDescriptionDepthGuard() { --gDescriptionDepth; }

int32_t ZDescriptionDepthGuard::Depth() noexcept { return gDescriptionDepth; }

ZGuiTypeRegistry::ZGuiTypeRegistry() {
  RegisterElement(std::make_unique<ZLayoutCreator>("grid", &MakeLayout<ZGridLayout, 1>));
  RegisterElement(std::make_unique<ZLayoutCreator>("top", &MakeLayout<ZSideLayout, 2>));
  RegisterElement(std::make_unique<ZLayoutCreator>("left", &MakeLayout<ZSideLayout, 0>));
  RegisterElement(std::make_unique<ZLayoutCreator>("right", &MakeLayout<ZSideLayout, 1>));
  RegisterElement(std::make_unique<ZLayoutCreator>("bottom", &MakeLayout<ZSideLayout, 3>));
  RegisterElement(std::make_unique<ZLayoutCreator>("vertical", &MakeLayout<ZStackLayout, 1>));
  RegisterElement(std::make_unique<ZLayoutCreator>("horizontal", &MakeLayout<ZStackLayout, 0>));
  RegisterElement(std::make_unique<ZLayoutCreator>("overlay", &MakeLayout<ZOverlayLayout, 1>));
  RegisterElement(std::make_unique<ZLayoutCreator>("occupyborder", &MakeOccupyBorder));
  RegisterElement(std::make_unique<ZControlCreator<ZControl>>("control"));
  RegisterElement(std::make_unique<ZControlCreator<ZControl>>("display", ZControl::kDisplay));
}

ZGuiTypeRegistry::~ZGuiTypeRegistry() = default;

ZGuiTypeRegistry& ZGuiTypeRegistry::Instance() {
  if (gInstalled != nullptr) return *gInstalled;
  static ZGuiTypeRegistry process;
  return process;
}

ZGuiTypeRegistry* ZGuiTypeRegistry::Install(ZGuiTypeRegistry* registry) noexcept {
  ZGuiTypeRegistry* previous = gInstalled;
  gInstalled = registry;
  return previous;
}

uint32_t ZGuiTypeRegistry::Hash(const ZString& name) noexcept {
  uint32_t h = 0;
  const detail::ZTextRef text = name.Ref();
  for (int32_t i = 0; i < text.len; ++i) {
    uint32_t c = text[i];
    if (c >= 'A' && c <= 'Z') c += 32;
    h = (h + c) * 1025u;
    h ^= h >> 6;
  }
  const uint32_t g = h * 9u;
  return g ^ (g >> 11);
}

void ZGuiTypeRegistry::Insert(Bucket& bucket, std::unique_ptr<ZGuiObjectCreator> creator) {
  const ZString& name = creator->GetName();
  const auto at = std::lower_bound(bucket.begin(), bucket.end(), name,
                                   [](const std::unique_ptr<ZGuiObjectCreator>& held, const ZString& key) {
                                     return ZString::CompareNoCase(held->GetName().Ref(), key.Ref()) < 0;
                                   });
  bucket.insert(at, std::move(creator));
}

void ZGuiTypeRegistry::RegisterElement(std::unique_ptr<ZGuiElementCreator> creator) {
  if (!InVocabulary(creator->GetName(), kElementNames)) RefuseName(creator->GetName());
  const int32_t bucket = ElementBucket(creator->GetName());
  Insert(elements_[static_cast<size_t>(bucket)], std::move(creator));
  ++elementCount_;
}

void ZGuiTypeRegistry::RegisterValue(std::unique_ptr<ZGuiValueCreator> creator) {
  if (!InVocabulary(creator->GetName(), kValueNames)) RefuseName(creator->GetName());
  const int32_t bucket = ValueBucket(creator->GetName());
  Insert(values_[static_cast<size_t>(bucket)], std::move(creator));
  ++valueCount_;
}

const ZGuiObjectCreator* ZGuiTypeRegistry::Search(const Bucket& bucket, const ZString& key) noexcept {
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(bucket.size()) - 1;
  const detail::ZTextRef keyText = key.Ref();
  while (hi - lo >= 1) {
    const int32_t n = hi - lo + 1;
    const int32_t mid = lo + (n + 1) / 2 - 1;
    const int32_t order = ZString::CompareNoCase(bucket[static_cast<size_t>(mid)]->GetName().Ref(), keyText);
    if (order == 0) return bucket[static_cast<size_t>(mid)].get();
    if (order > 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (lo == hi &&
      ZString::CompareNoCase(bucket[static_cast<size_t>(lo)]->GetName().Ref(), keyText) == 0) {
    return bucket[static_cast<size_t>(lo)].get();
  }
  return nullptr;
}

const ZGuiElementCreator* ZGuiTypeRegistry::FindElement(const ZString& name) const noexcept {
  return static_cast<const ZGuiElementCreator*>(
      Search(elements_[static_cast<size_t>(ElementBucket(name))], name));
}

const ZGuiValueCreator* ZGuiTypeRegistry::FindValue(const ZString& name) const noexcept {
  return static_cast<const ZGuiValueCreator*>(Search(values_[static_cast<size_t>(ValueBucket(name))], name));
}

const ZGuiElementCreator* ZGuiTypeRegistry::Find(const ZXMLItem& element) const noexcept {
  return FindElement(element.GetName());
}

std::unique_ptr<ZValue> ZGuiTypeRegistry::CreateValue(ZXMLItem& node) const {
  static const ZXMLKey kType("type");
  const ZString type = node.GetRequiredAttribute(kType).ToString();
  const ZGuiValueCreator* creator = FindValue(type);
  if (creator == nullptr) return nullptr;
  return creator->Create(node);
}

void ZGuiTypeRegistry::CreateChildren(ZControl& parent, ZXMLItem& element, bool addToLayout) const {
  const ZDescriptionDepthGuard depth;
  for (ZXMLItem* child = element.FirstSubItem(); child != nullptr; child = child->NextSibling()) {
    if (const ZGuiElementCreator* creator = Find(*child)) creator->Create(parent, *child, addToLayout);
  }
}
