// The textured style's frames and captions: the frame borders of a type, which caption element
// serves a control, the caption bar's height, the size of a collapsed control, and the caption
// bar itself (attached, updated, painted, double-clicked).

#include <algorithm>
#include <vector>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZInputEvent.h"
#include "gui/ZToolButton.h"
#include "gui/layouts/ZLineLayout.h"
#include "values/ZCaption.h"
#include "widgets/styles/ZCaptionBar.h"
#include "widgets/styles/ZTexturedStyle.h"

ZStyleCaptionElement* ZTexturedStyle::GetCaptionElement(int32_t controlType, int32_t captionType) noexcept {
  ZStyleDescription& d = *description_;
  switch (controlType) {
    case ZControl::kWindow: return d.window.Caption(captionType);
    case ZControl::kPanel: return d.panel.Caption(captionType);
    case ZControl::kControl: return d.control.Caption(captionType);
    case ZControl::kDisplay: return d.displayUsed->Caption(captionType);
    case ZControl::kEditor: return d.editorUsed->Caption(captionType);
    case ZControl::kEdit: return d.edit.Caption(captionType);
    case ZControl::kMenu: return d.menu.Caption(captionType);
    default: return nullptr;
  }
}

int32_t ZTexturedStyle::GetCaptionHeight(int32_t controlType, int32_t captionType, bool windowFrame) {
  const ZStyleCaptionElement* e = GetCaptionElement(controlType, captionType);
  if (e == nullptr) return 0;
  return windowFrame ? e->captionHeight : e->captionHeight + e->topBorder;
}

ZPoint ZTexturedStyle::GetFrameBorders(int32_t controlType, int32_t) {
  if (controlType < 0 || controlType >= kControlTypeCount) return {0, 0};
  const ZStyleTypeRecord& r = description_->typeRecords[static_cast<size_t>(controlType)];
  return {r.frameBorderX, r.frameBorderY};
}

ZPoint ZTexturedStyle::GetCollapsedSize(const ZControl& control) {
  const int32_t by = ControlBorders(control, 1).y;
  const ZStyleCaptionElement* e = GetCaptionElement(control.controlType, control.captionType);
  ZPoint out{0, e == nullptr ? 2 * by : e->backgroundUnderCaption == 0 ? e->captionHeight + by : e->captionHeight};
  if (auto* decoration = static_cast<ZCaptionDecoration*>(control.extensions.GetOwned(ZControl::kStyleDecorationTag))) {
    decoration->bar->UpdateLayout();
    out.x = decoration->bar->minimalSize.x;
  }
  return out;
}

int32_t ZTexturedStyle::AttachDecoration(ZControl& control) {
  ZStyleCaptionElement* e = GetCaptionElement(control.controlType, control.captionType);
  auto* decoration = static_cast<ZCaptionDecoration*>(control.extensions.GetOwned(ZControl::kStyleDecorationTag));
  if (e == nullptr && decoration == nullptr) return 1;
  if (decoration == nullptr) {
    auto made = std::make_unique<ZCaptionDecoration>(control, e);
    decoration = made.get();
    control.extensions.AddOwned(ZControl::kStyleDecorationTag, std::move(made));
  }
  return UpdateCaptionBar(*decoration, control);
}

void ZTexturedStyle::RemoveDecoration(ZControl& control) {
  auto* decoration = static_cast<ZCaptionDecoration*>(control.extensions.GetOwned(ZControl::kStyleDecorationTag));
  if (decoration == nullptr) return;
  decoration->ReleaseToolButtons();
  // Deletes the bar with its buttons.
  control.extensions.Remove(ZControl::kStyleDecorationTag);
}

ZControl* ZTexturedStyle::GetCaptionSubControl(ZToolButton& entry) {
  return reinterpret_cast<ZControl*>(entry.properties.GetValue(ZToolButton::kFrameButtonTag, 0));
}

int32_t ZTexturedStyle::UpdateCaptionBar(ZCaptionDecoration& decoration, ZControl& control) {
  ZCaptionPanel& bar = *decoration.bar;
  ZStyleCaptionElement* e = GetCaptionElement(control.controlType, control.captionType);
  if (control.captionType == 0 || e == nullptr) {
    bar.SetFlag(ZControlFlag::Visible, false);
    return 1;
  }
  bar.element = bar.titleArea->element = e;
  const ZPoint occupied = control.OccupiedSize();
  const int32_t w = control.IsCollapsed() ? occupied.x : control.size.x;
  bar.position = {e->contentLeftBorder, e->contentTopBorder};
  bar.size = {w - e->contentLeftBorder - e->contentRightBorder,
              e->captionImageHeight - e->contentTopBorder - e->contentBottomBorder};
  bar.colour = control.colour;
  bar.DeleteLayouts();
  auto* row = new ZStackLayout(bar, 0);  // owned by the bar
  row->Attach(*bar.titleArea);

  decoration.buttonCount = 0;
  std::vector<ZToolButton*> entries;
  for (const auto& entry : control.subObjects) entries.push_back(entry.get());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ZToolButton* a, const ZToolButton* b) { return a->order < b->order; });
  for (ZToolButton* entry : entries) {
    const bool spacer = (entry->options2 & ZToolButton::kSpacerFollows) != 0 && decoration.buttonCount > 0;
    decoration.UpdateToolButton(*entry, spacer);
  }

  using D = ZCaptionDecoration;
  // The standard buttons keep their width; the title area takes what is left.
  const uint8_t flags = control.titleOptions;
  const bool top = control.IsTopLevel();
  decoration.UpdateButton(decoration.collapseButton, control.ShowsCollapseButton(), "Collapse",
                          ZCaptionRef::FromIcon(D::kCollapseIcon, 0),
                          ZClickHandler(&decoration, &D::OnCollapseClick), false);
  decoration.UpdateButton(decoration.minimizeButton,
                          (flags & D::kMinimizeFlag) != 0 && top && !control.HasFlag(ZControlFlag::Embedded),
                          "Minimize", ZCaptionRef::FromIcon(D::kMinimizeIcon, 0),
                          ZClickHandler(&decoration, &D::OnMinimizeClick), false);
  decoration.UpdateButton(decoration.maximizeButton, top && (flags & D::kMaximizeFlag) != 0 && control.CanMaximize(false),
                          "Maximize", ZCaptionRef::FromIcon(D::kMaximizeIcon, 0),
                          ZClickHandler(&decoration, &D::OnMaximizeClick), false);
  if (decoration.maximizeButton != nullptr) {
    decoration.maximizeButton->switchable = true;
    decoration.maximizeButton->SetSwitched(control.IsMaximized());
  }
  decoration.UpdateButton(decoration.closeButton, (flags & D::kCloseFlag) != 0 && top, "Close",
                          ZCaptionRef::FromIcon(D::kCloseIcon, 0),
                          ZClickHandler(&decoration, &D::OnCloseClick), false);
  bar.SetFlag(ZControlFlag::Visible, true);
  return 1;
}

void ZTexturedStyle::OnCaptionDoubleClick(ZControl& control, uint8_t modifiers) {
  if (control.HasFlag(ZControlFlag::Collapsable)) {
    control.ToggleCollapsed();
    return;
  }
  if (!control.IsTopLevel()) return;
  if ((control.titleOptions & ZCaptionDecoration::kMaximizeFlag) != 0 && control.CanMaximize(false) &&
      (modifiers & ZInputEvent::kCtrl) == 0) {
    control.OnMaximizeButton();
    return;
  }
  if (control.IsMaximized()) control.RestoreFromMaximized();
  control.AdjustSizeToContent(false);
  control.Refresh();
}

void ZTexturedStyle::PaintCaption(ZControl& control, ZDrawer& drawer) {
  auto* decoration = static_cast<ZCaptionDecoration*>(control.extensions.GetOwned(ZControl::kStyleDecorationTag));
  ZStyleCaptionElement* e = GetCaptionElement(control.controlType, control.captionType);
  if (decoration == nullptr || e == nullptr) return;
  ZCaptionPanel& bar = *decoration->bar;
  const ZCaptionTitleArea& title = *bar.titleArea;
  const int32_t dx = bar.position.x + title.position.x;
  const int32_t dy = bar.position.y + title.position.y + e->captionTextOffset;
  ZRect rect{dx, dy, dx + title.size.x - 1, dy + title.size.y - 1};
  if (rect.IsEmpty()) return;
  const ZRect clip = drawer.GetClipRect();
  const uint8_t styleBits = control.styleBits;
  const int32_t fontIndex = control.fontIndex;
  try {
    drawer.SetClipRect(clip.Intersect(rect));
    // The title is upper-cased by the caption's own bit.
    const bool captionUpper = (styleBits & ZControl::kStyleCaptionUpperCase) != 0;
    control.styleBits = static_cast<uint8_t>((styleBits & ~ZControl::kStyleUpperCase) |
                                             (captionUpper ? ZControl::kStyleUpperCase : 0));
    const uint8_t state = static_cast<uint8_t>(control.GetPaintState());
    const ZStyleElement::Selection selection = e->element.SelectState(state);
    if (selection.state != nullptr) selection.state->ApplyInversion(bar, *this);
    // The text colour 0 carries the style's state alphas already; black or white takes them here.
    uint32_t color = GetColor(0, &bar, state);
    if (e->captionTextColorBW != 0) {
      const float a = 255.0f * StateAlphaFactor(state);
      const uint32_t alpha = a >= 0.0f ? static_cast<uint32_t>(std::min(a, 255.0f)) : 0u;
      color = (IsInverted(bar, state) ? 0x000000u : 0xFFFFFFu) | alpha << 24;
    }
    control.fontIndex = e->captionFont;
    const auto centre = [&](int32_t width) {
      const int32_t slack = rect.x2 - rect.x1 - width;
      if (e->centerText == 0 || slack < 0) return;
      rect.x1 += (slack + 1) / 2;
      rect.x2 -= (slack + 1) / 2;
    };
    if (!control.titleCaption.IsEmpty()) {
      ZCaptionRef copy = control.titleCaption;
      ZCaption& c = copy.Modify();
      c.FontIndex = e->captionFont;
      c.ColorIndex = -1;
      c.ExplicitColor = color;
      int32_t w = 0;
      int32_t h = 0;
      ZCaption::MeasureSize(copy, drawer, w, h);
      centre(w);
      const int32_t height = rect.y2 - rect.y1 + 1;
      if (height < h) {
        rect.y1 -= (h - height) / 2;
        rect.y2 = rect.y1 + h - 1;
      }
      ZCaption::Paint(copy, drawer, rect, nullptr, 255);
    } else if (ZFont* font = GetFont(e->captionFont, &control, state)) {
      centre(font->GetTextWidth(control.titleText));
      drawer.AlignedTextOut(font, rect, control.titleText, 24, color, ZBlendModes::AlphaBlend);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("PaintCaption"));
  }
  control.fontIndex = fontIndex;
  control.styleBits = styleBits;
  drawer.SetClipRect(clip);
}
