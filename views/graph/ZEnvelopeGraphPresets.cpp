// The envelope graph as a preset target: storing, loading and the pictures of envelope presets.

#include <utility>

#include "core/ZLockable.h"
#include "draw/ZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZEnvelopeThumbnail.h"

namespace {

constexpr int32_t kThumbnailSize = 48;


}  // namespace

bool ZEnvelopeGraph::StorePreset(ZXMLItem& node, int32_t /*index*/, ZControl* /*parent*/,
                                 bool /*silent*/, const ZString& /*proposedName*/) {
  if (Envelope == nullptr) return false;
  double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
  {
    const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
    minX = Envelope->MinX;
    maxX = Envelope->MaxX;
    minY = Envelope->MinY;
    maxY = Envelope->MaxY;
  }
  StoreState(node);
  node.SetAttribute(ZXMLKey("minx"), ZVariant(minX));
  node.SetAttribute(ZXMLKey("maxx"), ZVariant(maxX));
  node.SetAttribute(ZXMLKey("miny"), ZVariant(minY));
  node.SetAttribute(ZXMLKey("maxy"), ZVariant(maxY));
  return true;
}

bool ZEnvelopeGraph::LoadPreset(ZXMLItem& node, ZControl* /*parent*/) {
  if (!LoadState(node)) return false;
  NotifyChanged();
  return true;
}

const ZBitmap& ZEnvelopeGraph::GetPresetThumbnail(ZXMLItem& node, ZControl& control) {
  std::unique_ptr<ZBitmap>& kept = thumbnails_[&node];
  if (kept) return *kept;
  ZEnvelope preset;
  if (Envelope != nullptr) {
    const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
    preset.MinX = Envelope->MinX;
    preset.MaxX = Envelope->MaxX;
    preset.MinY = Envelope->MinY;
    preset.MaxY = Envelope->MaxY;
  }
  // The mark makes the load rescale into the live ranges; the document gets its own flags back,
  // so that a later load of it is not rescaled because a picture was drawn.
  ZXMLItem& root = node.Root();
  const uint8_t flags = root.GetFlags();
  root.SetFlags(flags | ZXMLItem::kFlagPreset);
  try {
    preset.Store(ZStoreContext{0, &node}, true);
  } catch (...) {
    root.SetFlags(flags);
    thumbnails_.erase(&node);
    throw;
  }
  root.SetFlags(flags);
  ZStyle* style = control.GetStyle();
  const ZSize size{style != nullptr ? style->ScaleX(kThumbnailSize) : kThumbnailSize,
                   style != nullptr ? style->ScaleY(kThumbnailSize) : kThumbnailSize};
  kept = MakeEnvelopeThumbnail(preset, size, control);
  return *kept;
}

void ZEnvelopeGraph::ClearPresetThumbnails() noexcept { thumbnails_.clear(); }
