#include "draw/ZSystemFontCache.h"

#include <algorithm>
#include <limits>

#include "core/ZVariant.h"

namespace {

const ZXMLKey kPathKey("Path");
const ZXMLKey kFaceKey("Face");
const ZXMLKey kItalicKey("I");
const ZXMLKey kBoldKey("B");

int32_t ComparePaths(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, std::numeric_limits<int32_t>::max());
}

bool ReadFlag(ZXMLItem& item, const ZXMLKey& key) {
  return item.HasAttribute(key) && item.GetAttribute().GetBool();
}

}  // namespace

void ZFontDescription::Serialize(bool store, ZXMLItem& item) {
  if (store) {
    item.SetAttribute(kPathKey, ZVariant(Path));
    item.SetAttribute(kFaceKey, ZVariant(Face));
    if (italic) item.SetAttribute(kItalicKey, ZVariant(int8_t{1}));
    if (bold) item.SetAttribute(kBoldKey, ZVariant(int8_t{1}));
    return;
  }
  Path = item.GetAttributeText(kPathKey, ZString());
  Face = item.GetAttributeText(kFaceKey, ZString());
  italic = ReadFlag(item, kItalicKey);
  bold = ReadFlag(item, kBoldKey);
}

ZSystemFontCache::ZSystemFontCache() : document_(ZString(kRoot)) {}

void ZSystemFontCache::Load(ZStream& stream) { document_.LoadFromStream(stream); }

void ZSystemFontCache::TakeKnown(std::vector<ZString>& sortedPaths, ZFontDescriptionList& out) {
  ZXMLItem* element = document_.FirstSubItem();
  while (element != nullptr) {
    ZXMLItem* const next = element->NextSibling();
    if (element->GetName().CompareNoCase(0, ZString("Font"), 0,
                                         std::numeric_limits<int32_t>::max()) == 0) {
      const ZString path = element->GetAttributeText(kPathKey, ZString());
      const auto found = std::lower_bound(
          sortedPaths.begin(), sortedPaths.end(), path,
          [](const ZString& a, const ZString& b) { return ComparePaths(a, b) < 0; });
      if (found != sortedPaths.end() && ComparePaths(*found, path) == 0) {
        auto description = std::make_unique<ZFontDescription>();
        description->Serialize(false, *element);
        out.push_back(std::move(description));
        sortedPaths.erase(found);
      } else {
        document_.RemoveSubItem(element, false);
      }
    }
    element = next;
  }
}

void ZSystemFontCache::Add(ZFontDescription& description) {
  description.Serialize(true, *document_.AddSubItem(ZString("Font")));
  added_ = true;
}

void ZSystemFontCache::SaveToFile(const ZString& path) const {
  document_.SaveZBXToFile(path, false);
}
