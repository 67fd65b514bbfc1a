// Control help: the help of a control and of its parts composed into one rich-text text and
// shown in a box, and the developer exports reached from a window's frame.

#include "core/ZException.h"
#include "gui/ZBusyCursor.h"
#include "gui/ZControl.h"
#include "gui/ZHelpHooks.h"
#include "gui/ZMessageBoxes.h"
#include "io/ZXMLItem.h"

namespace {

const ZXMLKey kInfo("info");

// The tag sets every shown help text starts with.
constexpr const char* kTagSets[][2] = {
    {"name", "<l1><cred>"},       {"shortcut", "<p><cgreen>"}, {"shortcutnop", "<cgreen>"},
    {"control", "<cgreen>"},      {"value", "<cgreen>"},       {"reference", "<cred><i>"},
    {"symbol", "<cgreen>"},       {"example", "<i>"},          {"range", "<cgreen>"},
    {"module", "<b><cred>"},
};

constexpr char kOwnPrefix[] = "<p><s/>";
constexpr char kPartPrefix[] = "<p><s/><left>";
constexpr char kHint[] =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about "
    "it. If the F1 key is captured by another application, try using Ctrl+F1 or Ctrl+H."
    "</cgreen></i>";

ZString TagSets() {
  ZString text;
  for (const auto& set : kTagSets) {
    text.Append(ZString("<tagset name=\""));
    text.Append(ZString::FromUtf8(set[0]));
    text.Append(ZString("\">"));
    text.Append(ZString::FromUtf8(set[1]));
    text.Append(ZString("</tagset>"));
  }
  return text;
}

// The "info" a control stores, or empty.
ZString StoredHelp(ZControl& c) {
  ZXMLItem node;
  c.StoreHelp(node);
  return node.GetAttributeText(kInfo, ZString());
}

void AppendPart(ZString& text, const ZString& help) {
  if (help.IsEmpty()) return;
  text.Append(ZString(kPartPrefix));
  text.Append(help);
}

}  // namespace

void ZControl::SetHelpText(const ZString& text) {
  helpText = text;
  if (text.IsEmpty()) return;
  SetFlag(ZControlFlag::UseParentHelp, false);
  titleOptions |= kShowHelp;
}

void ZControl::StoreHelp(ZXMLItem& node) {
  if (!helpText.IsEmpty()) node.SetAttribute(kInfo, ZVariant(helpText));
}

void ZControl::ExportHelp(ZHelpExportContext&) {}

ZString ZControl::ComposeHelp(ZControl& control) {
  ZXMLItem node;
  ZControl* c = &control;
  while (c != c->window && c->parent != nullptr && c->HasFlag(ZControlFlag::UseParentHelp)) {
    c->StoreHelp(node);
    c = c->parent;
  }
  c->StoreHelp(node);
  const ZString sub = c->CollectSubHelp(c->window != nullptr ? c->window->context : nullptr, 0);
  ZString body;
  if (node.HasAttribute(kInfo)) {
    body.Append(ZString(kOwnPrefix));
    body.Append(node.GetAttributeText(kInfo, ZString()));
  }
  body.Append(sub);
  if (!sub.IsEmpty()) body.Append(ZString(kHint));
  if (body.IsEmpty()) return body;
  ZString text = TagSets();
  text.Append(body);
  return text;
}

void ZControl::ShowHelpPopup(ZWindowsModule* /*context*/, int32_t /*mode*/, ZControl* control) {
  if (control == nullptr) return;
  const ZString text = ComposeHelp(*control);
  ZMessageBoxes* boxes = ZMessageBoxes::Installed();
  if (text.IsEmpty() || boxes == nullptr) return;
  boxes->ShowInformation(control->window, text, ZString("Help"));
}

ZString ZControl::CollectSubHelp(ZWindowsModule* context, int32_t mode) {
  ZString text;
  if (!HasFlag(ZControlFlag::ShowSubControlHelp)) return text;
  for (const auto& button : subObjects) {
    if ((button->flags & ZToolButton::kHelpMark) != 0) AppendPart(text, button->helpText);
  }
  for (ZControl* child : children) {
    if (!child->HasFlag(ZControlFlag::Visible)) continue;
    if (child->HasFlag(ZControlFlag::HelpRoot)) {
      text.Append(child->CollectSubHelp(context, mode));
    } else if (child->HasFlag(ZControlFlag::ListedInParentHelp)) {
      AppendPart(text, StoredHelp(*child));
    }
  }
  return text;
}

void ZControl::DumpControlStructure() {
  const ZBusyCursor busy;
  try {
    ExportControlStructure();
  } catch (const ZException& e) {
    if (ZMessageBoxes* boxes = ZMessageBoxes::Installed()) boxes->ShowError(this, e.GetMessage());
  }
}

void ZControl::OnFrameRightClick(ZClickEventPayload*) {
  if (window == nullptr || window->NativeRecord() == nullptr) return;
  const uint8_t keys = GetModifierKeys();
  const bool ctrlShift = (keys & ZInputEvent::kCtrl) != 0 && (keys & ZInputEvent::kShift) != 0;
  if (!ctrlShift) return;
  if ((keys & ZInputEvent::kAlt) != 0) {
    window->DumpControlStructure();
  } else {
    window->SaveWindowScreenshot();
  }
}

void ZControl::ShowAndExportHelp(ZHelpExportContext& context, const ZString& name,
                                 int32_t mode) {
  ZControl& w = window != nullptr ? *window : *this;
  w.SetFlag(ZControlFlag::CloseOnDeactivate, false);
  w.SetFlag(ZControlFlag::AutoSaveState, false);
  w.OpenWindow();
  if (ZHelpHooks* hooks = ZHelpHooks::Installed()) {
    hooks->ExportSubWindowHtml(w, context, name, mode);
  }
  w.Close();
}
