#include "widgets/menus/ZMenuItem.h"

#include "core/ZStringFormatter.h"
#include "core/ZTextTokenizer.h"
#include "gui/ZMarkupText.h"
#include "values/ZCaptionNames.h"
#include "widgets/menus/ZMenu.h"

namespace {

ZString IconCell(int32_t icon) {
  const auto icons = ZCaptionNames::StdIcons();
  if (icon < 0 || static_cast<size_t>(icon) >= icons.size()) return ZString();
  const std::string_view name = icons[static_cast<size_t>(icon)];
  return ZStringFormatter(ZString("<img icon={0} align=center valign=center>"))
      .AppendString(ZString::Constant(name.data(), static_cast<int32_t>(name.size())))
      .GetOutput();
}

}  // namespace

ZMenuItem::ZMenuItem(const ZCaptionRef& itemCaption, int32_t command)
    : caption(itemCaption), commandId(command) {}

ZMenuItem::ZMenuItem(const ZString& captionText, const ZString& hintText, int32_t icon,
                     int32_t command)
    : caption(MarkupCaption(BuildCellMarkup(icon, captionText, hintText))),
      hint(hintText),
      commandId(command) {}

ZMenuItem::~ZMenuItem() { SetSubmenu(nullptr, false); }

std::unique_ptr<ZMenuItem> ZMenuItem::InitText(const ZString& text, int32_t icon,
                                               int32_t command, bool bold) {
  return std::make_unique<ZMenuItem>(MarkupCaption(BuildRowMarkup(text, icon, bold)), command);
}

ZString ZMenuItem::BuildCellMarkup(int32_t icon, const ZString& captionText,
                                   const ZString& hintText) {
  return ZStringFormatter(
             ZString("<tr padding=0 cellspaces=0 height=100%><td valign=center "
                     "width=MaxStdIconSizeX fillalpha=50 padding=3><center>{0}</center></td>"
                     "<td valign=center autosize=1><left><b>{1}</b><p><alpha value=128>{2}"
                     "</td></tr>"))
      .AppendString(IconCell(icon))
      .AppendString(EscapeMarkupText(DecodeMarkupEntities(captionText)))
      .AppendString(EscapeMarkupText(hintText))
      .GetOutput();
}

ZString ZMenuItem::BuildRowMarkup(const ZString& text, int32_t icon, bool bold) {
  ZString t = EscapeMarkupText(DecodeMarkupEntities(text));
  if (bold) {
    ZString opened("<b>");
    opened.Append(t);
    t = opened;
  }
  return ZStringFormatter(
             ZString("<tr padding=0 cellspaces=0 height=100%><td valign=center "
                     "width=MaxStdIconSizeX fillalpha=50 padding=3><center>{0}</center></td>"
                     "<td valign=center><left>{1}</td></tr>"))
      .AppendString(IconCell(icon))
      .AppendString(t)
      .GetOutput();
}

ZCaptionRef ZMenuItem::MarkupCaption(const ZString& markup) {
  ZCaptionRef made;
  made.Modify().SetMarkup(markup);
  made.Modify().SetBorders(0, 0);
  return made;
}

void ZMenuItem::SetSubmenu(ZMenu* submenu, bool owns) {
  if (ownsSubmenu_ && submenu_ != submenu) delete submenu_;
  submenu_ = submenu;
  ownsSubmenu_ = owns && submenu != nullptr;
}
