#include "io/ZBXStreamedSave.h"

#include <algorithm>

#include "core/ZChunkedDeflateStream.h"
#include "core/ZMemoryStream.h"
#include "core/ZTaggedValue.h"
#include "io/ZBXWriting.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLItem.h"

namespace {

// The element streamed is the root's sub-item; its own sub-items are one level further down.
constexpr int32_t kStreamedItemDepth = 2;

// The records of root up to element's sub-items: the magic, root's own part, every sub-item
// before element whole, and element's own part.
std::vector<uint8_t> RecordsBeforeGrowth(const ZXMLItem& root, const ZXMLItem& element) {
  ZMemoryStream bytes;
  ZBXWriter out(&bytes);
  out.Write(detail::kZBXMagic, sizeof detail::kZBXMagic);
  root.WriteZBXHead(out);
  for (const ZXMLItem* sub = root.FirstSubItem(); sub != &element; sub = sub->NextSibling())
    sub->WriteZBXItem(out, 1);
  element.WriteZBXHead(out);
  out.Finish();
  return {bytes.GetData(), bytes.GetData() + bytes.GetSize()};
}

}  // namespace

struct ZBXStreamedSave::Stream {
  explicit Stream(ZStream& target) : deflated(target, detail::kZBXSaveQuality), out(&deflated) {}

  ZChunkedDeflateStream deflated;
  ZBXWriter out;
  // Last, so that it goes first: its runs are waited for before the writer and the pieces go.
  detail::ZBXRuns runs;
};

ZBXStreamedSave::ZBXStreamedSave(ZStream& stream) : target_(stream) {}

ZBXStreamedSave::~ZBXStreamedSave() = default;

void ZBXStreamedSave::Grew(const ZXMLItem& element) {
  if (refused_) return;
  if (stream_ == nullptr) {
    const ZXMLItem* root = element.Parent();
    if (root == nullptr || root->Parent() != nullptr || root->LastSubItem() != &element ||
        ZDocumentSettings::IsZBXDisabled()) {
      refused_ = true;
      return;
    }
    before_ = RecordsBeforeGrowth(*root, element);
    stream_ = std::make_unique<Stream>(target_);
    stream_->out.Write(before_.data(), static_cast<int64_t>(before_.size()));
    element_ = &element;
  } else if (&element != element_) {
    refused_ = true;
    return;
  }
  HandOut(false);
  stream_->runs.EmitWritten(stream_->out);
}

void ZBXStreamedSave::HandOut(bool all) {
  for (;;) {
    const int32_t count = std::min(element_->SubItemCount() - handed_, detail::kZBXRunItems);
    if (count <= 0 || (count < detail::kZBXRunItems && !all)) return;
    const ZXMLItem* first = FirstNotHandedOut();
    const ZXMLItem* last = first;
    for (int32_t k = 1; k < count; ++k) last = last->NextSibling();
    stream_->runs.Add([first, count](ZBXWriter& to) {
      detail::WriteZBXItems(first, count, kStreamedItemDepth, to);
    });
    handedLast_ = last;
    handed_ += count;
  }
}

const ZXMLItem* ZBXStreamedSave::FirstNotHandedOut() const {
  return handedLast_ == nullptr ? element_->FirstSubItem() : handedLast_->NextSibling();
}

bool ZBXStreamedSave::Finish(const ZXMLItem& root) {
  // ZBX may have been turned off since the stream started: the whole save then writes text.
  if (stream_ == nullptr || refused_ || root.LastSubItem() != element_ ||
      element_->Parent() != &root || ZDocumentSettings::IsZBXDisabled())
    return false;
  // Only appended sub-items follow the last one handed out.
  int32_t after = 0;
  for (const ZXMLItem* sub = FirstNotHandedOut(); sub != nullptr; sub = sub->NextSibling())
    ++after;
  if (handed_ + after != element_->SubItemCount() || RecordsBeforeGrowth(root, *element_) != before_)
    return false;
  HandOut(true);
  ZBXWriter& out = stream_->out;
  stream_->runs.Emit(out);
  out.WriteByte('/');
  out.WriteByte('~');
  out.Finish();
  stream_->deflated.Finish();
  return true;
}
