#include "tools/lowdrift-artwork/ZArtworkOutputs.h"

#include <algorithm>
#include <set>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZZIMGWriter.h"
#include "io/ZXMLItem.h"
#include "tools/lowdrift-artwork/ZArtworkPainter.h"

namespace {

// zlib's best compression (quality 100).
constexpr int32_t kZlibQuality = 100;

[[noreturn]] void Fail(const std::string& message) {
  throw ZException({}, ZString::FromUtf8(message), ZException::kInvalidStreamContent);
}

ZArtworkBytes Bytes(ZMemoryStream& stream) {
  return {stream.GetData(), stream.GetData() + stream.GetSize()};
}

ZArtworkBytes Deflate(const uint8_t* data, int64_t size) {
  ZMemoryStream out;
  ZZlibStream zlib;
  zlib.Init(&out, true, kZlibQuality);
  zlib.Write(data, size);
  zlib.Finish();
  zlib.End();
  return Bytes(out);
}

ZArtworkBytes Zimg(const ZBitmap& bitmap, int32_t framePeriod) {
  ZMemoryStream out;
  ZZIMGWriter::Write(bitmap, out, 0, framePeriod, 0);
  return Bytes(out);
}

// The "MASK" stream of a picture's alpha: magic, width, height, two zero words, one byte a pixel.
ZArtworkBytes MaskStream(const ZBitmap& bitmap) {
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  ZArtworkBytes out(20 + size_t(w) * size_t(h));
  std::copy_n("MASK", 4, out.begin());
  ZStoreLE32(out.data() + 4, uint32_t(w));
  ZStoreLE32(out.data() + 8, uint32_t(h));
  for (int64_t i = 0; i < int64_t{w} * h; ++i)
    out[size_t(20 + i)] = uint8_t(bitmap.Pixels()[i] >> 24);
  return out;
}

// A cursor: the white shape inside a black outline one pixel wide.
ZBitmap Outlined(const ZBitmap& shape) {
  const int32_t w = shape.Width(), h = shape.Height();
  ZBitmap out(ZSize{w, h});
  const auto alpha = [&](int32_t x, int32_t y) -> uint32_t {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : shape.Pixels()[x + int64_t{y} * w] >> 24;
  };
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t ring = 0;
      for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx) ring = std::max(ring, alpha(x + dx, y + dy));
      const uint32_t a = alpha(x, y);
      // White over black: the grey level is the shape's coverage.
      const uint32_t v = ring == 0 ? 0 : std::min<uint32_t>(255, a * 255 / ring);
      out.Pixels()[x + int64_t{y} * w] = ring << 24 | v << 16 | v << 8 | v;
    }
  }
  return out;
}

// A strip's colours with opaque alpha, and its alpha as frame deltas from the first frame, offset
// by 128 as the reader adds them.
void SplitStrip(const ZBitmap& strip, int32_t period, ZBitmap& colors, ZArtworkBytes& alpha) {
  const int32_t w = strip.Width(), h = strip.Height();
  colors = ZBitmap(ZSize{w, h});
  ZArtworkBytes plain(size_t(w) * size_t(h));
  for (int64_t i = 0; i < int64_t{w} * h; ++i) {
    const uint32_t p = strip.Pixels()[i];
    plain[size_t(i)] = uint8_t(p >> 24);
    colors.Pixels()[i] = (p >> 24) == 0 ? 0xFF000000u : p | 0xFF000000u;
  }
  const int64_t frame = int64_t{period} * w;
  for (int64_t i = int64_t(plain.size()) - 1; i >= frame; --i)
    plain[size_t(i)] = uint8_t(plain[size_t(i)] - plain[size_t(i % frame)] - 128);
  alpha = Deflate(plain.data(), int64_t(plain.size()));
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The ids of every "image" item of the description, and the names of the check icons.
void CollectImageIds(const ZXMLItem& item, std::set<std::string>& ids) {
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (sub->GetName() == ZString("image")) {
      const ZString id = sub->GetAttributeText(ZXMLKey("id"), ZString());
      if (!id.IsEmpty()) ids.insert(id.ToUtf8());
    }
    CollectImageIds(*sub, ids);
  }
}

struct StyleResource {
  std::string name;
  ZArtworkBytes bytes;
};

// A resource library: header, the definition (root item) with its "resources" list, the data.
ZArtworkBytes Library(ZXMLItem& root, const std::vector<StyleResource>& resources) {
  ZXMLItem* list = root.GetOrAddSubItem(ZString("resources"));
  ZArtworkBytes data;
  for (const StyleResource& resource : resources) {
    ZXMLItem* entry = list->AddSubItem(ZString("resource"));
    entry->SetAttribute(ZXMLKey("id"), ZVariant(ZString::FromUtf8(resource.name)));
    entry->SetAttribute(ZXMLKey("offset"), ZVariant(int32_t(data.size())));
    entry->SetAttribute(ZXMLKey("size"), ZVariant(int32_t(resource.bytes.size())));
    data.insert(data.end(), resource.bytes.begin(), resource.bytes.end());
  }
  ZMemoryStream definition;
  root.SaveZBX(definition, true);
  ZArtworkBytes out(12);
  ZStoreLE32(out.data() + 4, uint32_t(definition.GetSize()));
  ZStoreLE32(out.data() + 8, uint32_t(data.size()));
  out.insert(out.end(), definition.GetData(), definition.GetData() + definition.GetSize());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

ZArtworkBytes StyleLibrary(const std::string& stylePath,
                           const std::vector<StyleResource>& resources) {
  ZXMLItem description;
  description.LoadFromFile(ZString::FromUtf8(stylePath));
  std::set<std::string> ids;
  CollectImageIds(description, ids);
  if (const ZXMLItem* check = description.FindSubItem(ZString("controlcheckbox")))
    for (const char* key : {"iconon", "iconoff", "icongrayed"})
      ids.insert(check->GetAttributeText(ZXMLKey(key), ZString()).ToUtf8());
  for (const std::string& id : ids) {
    const bool drawn = std::any_of(resources.begin(), resources.end(),
                                   [&](const StyleResource& r) { return r.name == id; });
    if (!drawn) Fail(stylePath + ": no recipe draws the image \"" + id + "\"");
  }
  return Library(description, resources);
}

}  // namespace

ZArtworkOutputs MakeArtwork(const std::vector<ZArtworkRecipe>& recipes,
                            const std::string& stylePath) {
  ZArtworkOutputs outputs;
  std::vector<StyleResource> style;
  int32_t icons = 0, cursors = 0;
  for (const ZArtworkRecipe& r : recipes) {
    if (r.kind == "element" || r.kind == "bitmap") {
      style.push_back({r.kind == "bitmap" ? "bitmap" + r.name : r.name, Zimg(PaintArtwork(r), 0)});
    } else if (r.kind == "strip") {
      ZBitmap colors;
      ZArtworkBytes alpha;
      const ZBitmap strip = PaintArtwork(r);
      SplitStrip(strip, strip.Width(), colors, alpha);
      style.push_back({r.name, Zimg(colors, 0)});
      style.push_back({r.name + "alpha", std::move(alpha)});
    } else if (r.kind == "mask") {
      style.push_back({r.name, MaskStream(PaintIcon(r, r.width))});
    } else if (r.kind == "icon") {
      if (icons >= ZArtworkOutputs::kIconCount) r.Fail("more than 138 icons");
      const ZArtworkBytes small = MaskStream(PaintIcon(r, ZArtworkOutputs::kSmallIconSide));
      const ZArtworkBytes large = MaskStream(PaintIcon(r, ZArtworkOutputs::kLargeIconSide));
      outputs.smallIcons[size_t(icons)] = Deflate(small.data(), int64_t(small.size()));
      outputs.largeIcons[size_t(icons)] = Deflate(large.data(), int64_t(large.size()));
      ++icons;
    } else if (r.kind == "cursor") {
      if (cursors >= ZArtworkOutputs::kCursorCount) r.Fail("more than 16 cursors");
      ZMemoryStream png;
      Outlined(PaintIcon(r, 2 * r.width)).WritePNG(png);
      outputs.cursors[size_t(cursors++)] = {int32_t(r.Number("hotx", 0)),
                                            int32_t(r.Number("hoty", 0)),
                                            Deflate(png.GetData(), png.GetSize())};
    } else if (r.kind == "product") {
      const ZBitmap image = PaintArtwork(r);
      outputs.productImages.push_back({r.name, image.Width(), image.Height(), r.frames,
                                       Zimg(image, r.frames > 1 ? image.Width() : 0)});
    } else {
      r.Fail("unknown kind " + r.kind);
    }
    r.CheckAllRead();
  }
  if (icons != ZArtworkOutputs::kIconCount)
    Fail("Recipes.txt: " + std::to_string(icons) + " icons, not 138");
  if (cursors != ZArtworkOutputs::kCursorCount)
    Fail("Recipes.txt: " + std::to_string(cursors) + " cursors, not 16");
  std::stable_sort(outputs.productImages.begin(), outputs.productImages.end(),
                   [](const ZArtworkProductImage& a, const ZArtworkProductImage& b) {
                     return LessNoCase(a.name, b.name);
                   });
  if (outputs.productImages.size() != size_t(ZArtworkOutputs::kProductImageCount))
    Fail("Recipes.txt: " + std::to_string(outputs.productImages.size()) +
         " editor images, not 154");
  for (size_t i = 1; i < outputs.productImages.size(); ++i)
    if (!LessNoCase(outputs.productImages[i - 1].name, outputs.productImages[i].name))
      Fail("Recipes.txt: the editor image " + outputs.productImages[i].name + " twice");
  outputs.styleLibrary = StyleLibrary(stylePath, style);
  return outputs;
}

ZArtworkBytes MakeResourceBlock(const ZArtworkBytes& styleLibrary) {
  ZXMLItem definition("library");
  return Library(definition, {{"zstyle", styleLibrary}});
}
