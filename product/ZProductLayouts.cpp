#include "product/ZProductLayouts.h"

#include "core/ZStringFormatter.h"
#include "core/ZVariant.h"
#include "draw/ZImageCache.h"
#include "io/ZXMLItem.h"
#include "product/ZProductArtwork.h"
#include "product/ZProductImages.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

class ZGlobalImageCacheStore final : public ZEmbeddedImageStore {
 public:
  void AddEmbeddedImage(const ZString& name, const uint8_t* data, int64_t size) override {
    ZImageCache::Global().RegisterImage(name, data, static_cast<int32_t>(size));
  }
};

}  // namespace

int32_t ProductImageFrameCount(const ZString& name) {
  for (const ZProductArtworkImage& image : kProductArtwork) {
    if (ZString::CompareNoCase(name.Ref(), ZString::FromCString(image.name).Ref()) == 0) {
      return image.frames;
    }
  }
  return 0;
}

void CompleteLayoutFrameCounts(ZXMLItem& configuration) {
  const ZString control("control");
  const int32_t variants = ZSkinAttributes::ReadInt(configuration, "GUICount", 1);
  for (int32_t index = 0; index < variants; ++index) {
    ZXMLItem* gui = configuration.FindSubItem(ZStringFormatter("GUI{0}").AppendInt(index).GetOutput());
    if (gui == nullptr) continue;
    for (ZXMLItem* element = gui->FirstSubItem(); element != nullptr; element = element->NextSibling()) {
      if (element->GetName() != control || element->HasAttribute(ZXMLKey("count"))) continue;
      const ZString image = element->GetAttributeText(ZXMLKey("image"), ZString());
      const int32_t frames = image.Length() > 0 ? ProductImageFrameCount(image) : 0;
      if (frames > 1) element->SetAttribute(ZXMLKey("count"), ZVariant(frames));
    }
  }
}

ZEmbeddedImageStore& GlobalEditorImageStore() {
  static ZGlobalImageCacheStore store;
  return store;
}
