#include "editor/rack/ZSurgeSieveStatusDisplay.h"

#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "values/ZCaption.h"
#include "widgets/controls/ZStatic.h"

ZSurgeSieveStatusDisplay::ZSurgeSieveStatusDisplay(ZControl& slot, const ZSurgeSieve& sieve)
    : sieve_(sieve) {
  status_ = new ZStatic(&slot, ZString("Status"), ZCaptionRef(), true);
  status_->SetFlag(ZControlFlag::Visible, true);
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*status_);
  Tick();
}

ZControl& ZSurgeSieveStatusDisplay::View() const { return *status_; }

void ZSurgeSieveStatusDisplay::Tick() {
  const int32_t revision = sieve_.GetProgramRevision();
  if (revision == revision_) return;
  revision_ = revision;
  Show();
}

void ZSurgeSieveStatusDisplay::Show() {
  const ZString markup = sieve_.GetStatusMarkup();
  if (markup == shown_) return;
  shown_ = markup;
  ZCaptionRef caption;
  ZCaption& made = caption.Modify();
  made.TextFlags = static_cast<uint8_t>(made.TextFlags | ZCaption::kSingleLine);
  made.SetMarkup(markup);
  made.Alignment = ZCaption::kAlignLeft;
  status_->SetCaption(caption);
}
