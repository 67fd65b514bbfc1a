#include "gui/ZGuiTypeRegistry.h"

#include <algorithm>
#include <mutex>

#include "core/ZException.h"
#include "core/ZSortedPosition.h"
#include "core/ZStringFormatter.h"
#include "gui/ZGuiCreators.h"
#include "gui/layouts/ZCornerLayout.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "gui/layouts/ZOverlayLayout.h"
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

// The process's registry and the sources it is filled from; the mutex guards the sources until
// the registry is built, the flag the build.
struct ProcessRegistry {
  std::once_flag built;
  std::mutex sourcesMutex;
  std::vector<ZGuiTypeRegistry::CreatorSource> sources;
  bool sealed = false;
  std::unique_ptr<ZGuiTypeRegistry> registry;
};

ProcessRegistry& Process() {
  static ProcessRegistry process;
  return process;
}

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
ZLayout& MakeCorner(ZControl& parent) { return *new ZCornerLayout(parent); }

// The hash of a name, and the name lower-cased into `folded` while it is ASCII and fits;
// `foldedLength` is -1 otherwise.
template <class Unit>
uint32_t HashAndFold(const Unit* units, int32_t length, char* folded, int32_t& foldedLength) noexcept {
  uint32_t h = 0;
  bool plain = length <= ZGuiTypeRegistry::kMaxNameLength;
  for (int32_t i = 0; i < length; ++i) {
    uint32_t c = units[i];
    if (c - 'A' < 26u) c += 32;
    if (c >= 0x80) plain = false;
    if (plain) folded[i] = static_cast<char>(c);
    h = (h + c) * 1025u;
    h ^= h >> 6;
  }
  foldedLength = plain ? length : -1;
  const uint32_t g = h * 9u;
  return g ^ (g >> 11);
}

uint32_t HashAndFold(const ZString& name, char* folded, int32_t& foldedLength) noexcept {
  const detail::ZTextRef text = name.Ref();
  return text.kind == 0
             ? HashAndFold(static_cast<const unsigned char*>(text.data), text.len, folded, foldedLength)
             : HashAndFold(static_cast<const char16_t*>(text.data), text.len, folded, foldedLength);
}

// Entry i of the bucket against key, by ZString::CompareNoCase.
auto NameOrder(const ZGuiTypeRegistry::Bucket& bucket, const ZString& key) {
  return [&bucket, &key](int32_t i) {
    return ZString::CompareNoCase(bucket[static_cast<size_t>(i)].creator->GetName().Ref(), key.Ref());
  };
}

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
  RegisterElement(std::make_unique<ZLayoutCreator>("corner", &MakeCorner));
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
  ProcessRegistry& process = Process();
  std::call_once(process.built, [&process] {
    auto registry = std::make_unique<ZGuiTypeRegistry>();
    const std::lock_guard<std::mutex> lock(process.sourcesMutex);
    for (CreatorSource source : process.sources) source(*registry);
    process.sealed = true;
    process.registry = std::move(registry);
  });
  return *process.registry;
}

bool ZGuiTypeRegistry::AddCreatorSource(CreatorSource source) {
  ProcessRegistry& process = Process();
  const std::lock_guard<std::mutex> lock(process.sourcesMutex);
  if (process.sealed) return false;
  process.sources.push_back(source);
  return true;
}

ZGuiTypeRegistry* ZGuiTypeRegistry::Install(ZGuiTypeRegistry* registry) noexcept {
  ZGuiTypeRegistry* previous = gInstalled;
  gInstalled = registry;
  return previous;
}

uint32_t ZGuiTypeRegistry::Hash(const ZString& name) noexcept {
  char folded[ZGuiTypeRegistry::kMaxNameLength];
  int32_t length = 0;
  return HashAndFold(name, folded, length);
}

int32_t ZGuiTypeRegistry::SearchBucket(int32_t first, int32_t last, const Bucket& bucket,
                                       const ZString& key, bool preferUpper) {
  return ZFindSortedPosition(first, last, NameOrder(bucket, key), preferUpper);
}

int32_t ZGuiTypeRegistry::AddToBucket(Bucket& bucket, std::unique_ptr<ZGuiObjectCreator> creator) {
  const ZString& name = creator->GetName();
  const int32_t count = static_cast<int32_t>(bucket.size());
  const int32_t at = ZSortedInsertPosition(count, NameOrder(bucket, name));
  std::string folded = name.ToUtf8();
  for (char& c : folded) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  bucket.insert(bucket.begin() + at, Entry{std::move(folded), std::move(creator)});
  return at;
}

void ZGuiTypeRegistry::RegisterElement(std::unique_ptr<ZGuiElementCreator> creator) {
  if (!InVocabulary(creator->GetName(), kElementNames)) RefuseName(creator->GetName());
  const int32_t bucket = ElementBucket(creator->GetName());
  AddToBucket(elements_[static_cast<size_t>(bucket)], std::move(creator));
  ++elementCount_;
}

void ZGuiTypeRegistry::RegisterValue(std::unique_ptr<ZGuiValueCreator> creator) {
  if (!InVocabulary(creator->GetName(), kValueNames)) RefuseName(creator->GetName());
  const int32_t bucket = ValueBucket(creator->GetName());
  AddToBucket(values_[static_cast<size_t>(bucket)], std::move(creator));
  ++valueCount_;
}

template <size_t N>
const ZGuiObjectCreator* ZGuiTypeRegistry::Lookup(const std::array<Bucket, N>& table,
                                                  const ZString& key) noexcept {
  char buffer[kMaxNameLength];
  int32_t length = 0;
  const uint32_t hash = HashAndFold(key, buffer, length);
  // Every name is ASCII and no longer than kMaxNameLength; accent folding keeps the length.
  if (key.Length() > kMaxNameLength) return nullptr;
  const Bucket& bucket = table[hash & (N - 1)];
  const std::string_view folded(buffer, static_cast<size_t>(std::max(length, 0)));
  // The key against a held name, as ZString::CompareNoCase orders them.
  auto order = [&](const Entry& held) {
    if (length >= 0) return std::string_view(held.folded).compare(folded);
    return ZString::CompareNoCase(held.creator->GetName().Ref(), key.Ref());
  };
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(bucket.size()) - 1;
  while (hi - lo >= 1) {
    const int32_t n = hi - lo + 1;
    const int32_t mid = lo + (n + 1) / 2 - 1;
    const Entry& probe = bucket[static_cast<size_t>(mid)];
    const int32_t o = order(probe);
    if (o == 0) return probe.creator.get();
    if (o > 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (lo == hi && order(bucket[static_cast<size_t>(lo)]) == 0) return bucket[static_cast<size_t>(lo)].creator.get();
  return nullptr;
}

const ZGuiElementCreator* ZGuiTypeRegistry::FindElement(const ZString& name) const noexcept {
  return static_cast<const ZGuiElementCreator*>(Lookup(elements_, name));
}

const ZGuiValueCreator* ZGuiTypeRegistry::FindValue(const ZString& name) const noexcept {
  return static_cast<const ZGuiValueCreator*>(Lookup(values_, name));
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
