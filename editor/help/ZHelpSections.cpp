#include "editor/help/ZHelpSections.h"

#include <algorithm>

#include "core/ZStream.h"
#include "core/ZVariant.h"
#include "draw/ZBitmap.h"
#include "gui/ZHelpExportContext.h"
#include "editor/help/ZHelpImages.h"
#include "editor/help/ZHelpMarkup.h"
#include "gui/ZControl.h"
#include "gui/ZToolButton.h"
#include "gui/ZPluginNameSource.h"
#include "io/ZXMLItem.h"

namespace {

const ZXMLKey kInfo("info");
const ZXMLKey kControlName("controlname");
const ZXMLKey kControlDescription("control");
constexpr char kControlItem[] = "controlitem";
constexpr int32_t kDeepestHeading = 5;
// Controls whose larger side is smaller get the small section form.
constexpr int32_t kMainSectionMinimum = 8;

bool IsGroupingType(int32_t type) {
  return type == ZControl::kWindow || type == ZControl::kPanel || type == ZControl::kControl ||
         type == ZControl::kMenu;
}

int32_t LargerSide(const ZControl& control) {
  const ZPoint shown = control.OccupiedSize();
  return std::max(shown.x, shown.y);
}

ZString Text(const char* text) { return ZString::FromCString(text); }
ZString Number(int32_t n) { return ZString::FromInteger(n, 10, 0, u'0'); }

// The text between the first "<name>" and the first "</name>", or empty when either is
// missing or the closing tag comes first.
ZString NameInHelp(const ZString& help) {
  const ZString open("<name>");
  const int32_t start = help.FindNoCase(open, 0);
  const int32_t end = help.FindNoCase(ZString("</name>"), 0);
  if (start < 0 || end < start + open.Length()) return ZString();
  return help.Mid(start + open.Length(), end - start - open.Length());
}

bool StartsWithCapital(const ZString& name) {
  return !name.IsEmpty() && name[0] >= u'A' && name[0] <= u'Z';
}

// The section's name as it is found (compared with the help) and as the page shows it: plain
// names escaped, a name from the help's markup with its tags.
struct SectionName {
  ZString raw;
  ZString html;
};

SectionName FindSectionName(const ZControl& control, const ZString& name, const ZString& help) {
  const auto plain = [](const ZString& text) { return SectionName{text, EscapeHtml(text)}; };
  if (StartsWithCapital(name)) return plain(name);
  if (control.HasHelpExportFlag(ZControl::IsPluginWindow)) {
    const ZString plugin = FindPluginNames(control).plugin;
    return plain(plugin.IsEmpty() ? control.titleText : plugin);
  }
  const ZString fromHelp = NameInHelp(help);
  if (!fromHelp.IsEmpty()) return {fromHelp, EscapeOutsideTags(fromHelp)};
  const ZString caption = control.GetCaptionText();
  return plain(caption.IsEmpty() ? control.id : caption);
}

// Replaces each icon tag of the name by an "<img" with the picture image() saves; true when
// the name had one. An unclosed tag runs to the end of the name.
template <class Image>
bool ReplaceNameIcons(ZString& name, Image image) {
  const ZString icon("<img icon");
  bool found = false;
  for (int32_t at = name.FindNoCase(icon, 0); at >= 0; at = name.FindNoCase(icon, at)) {
    int32_t end = at;
    while (end < name.Length() && name[end] != u'>') ++end;
    name.Erase(at, end - at + 1);
    ZString tag("<img");
    tag.Append(image());
    tag.Append(Text("/>"));
    name.ReplaceAt(at, 0, tag);
    at += tag.Length();
    found = true;
  }
  return found;
}

void AppendParagraph(ZString& text, const ZString& help) {
  if (help.IsEmpty()) return;
  text.Append(Text("\n<p>\n"));
  text.Append(help);
  text.Append(Text("\n</p>"));
}

void AppendContainer(ZString& text, int32_t level) {
  text.Append(Text("\n\n\n<div class=\"container"));
  text.Append(Number(level));
  text.Append(Text("\">"));
}

void AppendHeading(ZString& text, int32_t level, const ZString& name) {
  text.Append(Text("\n<h"));
  text.Append(Number(level));
  text.Append(u'>');
  text.Append(name);
  text.Append(Text("</h"));
  text.Append(Number(level));
  text.Append(Text(">\n"));
}

void AppendScreenshot(ZString& text, const ZString& image) {
  text.Append(Text("<div align=\"center\"><img class=\"mainscreenshot\" "));
  text.Append(image);
  text.Append(Text("/></div>\n"));
}

void AppendSmallHeading(ZString& text, const char* lead, const ZString& image, bool withIcons,
                        const ZString& name) {
  text.Append(Text(lead));
  if (withIcons) {
    text.Append(Text("<h6>"));
  } else {
    text.Append(Text("<h6><img"));
    text.Append(image);
    text.Append(Text("/>\n"));
  }
  text.Append(name);
  text.Append(Text("</h6>"));
}

void WriteWindowHeading(ZControl& control, ZHelpExportContext& context, const ZString& name,
                        bool& container) {
  if (LargerSide(control) <= kMainSectionMinimum - 1) return;
  const int32_t level = std::min(context.level, kDeepestHeading);
  ZString text = Text("<p></p>");
  if (!context.inSubWindow) {
    AppendContainer(text, level);
    container = true;
  }
  if (!name.IsEmpty()) AppendHeading(text, level, name);
  AppendScreenshot(text, ExportControlImage(control, context, ZString()));
  context.page->WriteString(text);
}

void WriteToolButtonSections(ZControl& control, ZHelpExportContext& context) {
  // The list may change under a listener that opens a window: walk it by index.
  for (size_t i = 0; i < control.subObjects.size(); ++i) {
    ZToolButton& button = *control.subObjects[i];
    const bool shown = (button.options & ZToolButton::kVisible) != 0 &&
                       (button.flags & ZToolButton::kHelpMark) != 0;
    if (!shown) continue;
    const ZString name = NameInHelp(button.helpText);
    if (!button.helpText.IsEmpty() && name.IsEmpty()) continue;
    if (!button.helpText.IsEmpty()) {
      ZString help = HelpMarkupToHtml(button.helpText);
      ZString shownName = EscapeOutsideTags(name);
      const bool withIcons = ReplaceNameIcons(
          shownName, [&] { return ExportToolButtonImage(control, button, context, ZString()); });
      RemoveIconTags(help);
      ZString text;
      if (withIcons) {
        AppendSmallHeading(text, "\n", ZString(), true, shownName);
        text.Append(u'\n');
      } else {
        AppendSmallHeading(text, "\n\n", ExportToolButtonImage(control, button, context, ZString()),
                           false, shownName);
      }
      AppendParagraph(text, help);
      context.page->WriteString(text);
    }
    if (HelpExportMode != 0) {
      ZHelpExportPayload payload{nullptr, &control, nullptr, &context};
      button.helpExportEvent.ExecuteImmediately(&payload);
    }
  }
}

void CollectControlType(ZControl& control, ZHelpExportContext& context, ZXMLItem& node) {
  const ZString title = node.GetAttributeText(kControlName, ZString());
  if (title.IsEmpty() || context.controlTypes.Find(title) != nullptr) return;
  ZString block = Text("<h3>");
  block.Append(title);
  block.Append(Text("</h3>\n\n<div align=\"center\"><img"));
  block.Append(ExportControlImage(control, context, ZString("CONTROLS_")));
  block.Append(Text("/></div>\n\n<div class=\"controltypeinfo\">"));
  block.Append(node.GetAttributeText(kControlDescription, ZString()));
  block.Append(Text("</div>\n\n<ul>"));
  for (ZXMLItem* item = node.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (!(item->GetName() == ZString(kControlItem))) continue;
    block.Append(Text("<li>"));
    block.Append(item->GetValue().ToString());
    block.Append(Text("</li>\n"));
  }
  block.Append(Text("</ul>"));
  context.controlTypes.Set(title, HelpMarkupToHtml(block));
  context.controlTypeTitles.push_back(title);
}

void ExportChildren(ZControl& control, ZHelpExportContext& context) {
  for (size_t i = 0; i < control.children.size(); ++i) {
    ZControl& child = *control.children[i];
    if (child.HasHelpExportFlag(ZControl::HelpExcluded) || !child.IsShowing()) continue;
    if (child.HasHelpExportFlag(ZControl::HelpSection)) {
      ExportControlHelp(child, context, ZString(), false);
    } else if (HelpExportMode != 0) {
      child.ExportHelp(context);
    }
    // The child's export may have changed what the window shows.
    ZBitmap* shot = context.screenshot;
    const ZPoint shown = child.OccupiedSize();
    if (shot != nullptr && control.window != nullptr &&
        (shown.x != shot->Width() || shown.y != shot->Height())) {
      control.window->TakeScreenshot(*shot);
    }
  }
}

void WriteHelpTree(ZControl& control, ZHelpExportContext& context, const ZString& name,
                   bool alwaysHeading) {
  bool container = false;
  ZXMLItem node(ZString("help"));
  control.StoreHelp(node);
  const ZString help = node.GetAttributeText(kInfo, ZString());

  const bool grouping = IsGroupingType(control.controlType);
  const bool documented = !help.IsEmpty() || (grouping && control.HasHelpInDescendants());
  SectionName section;
  bool written = false;
  if (documented) {
    section = FindSectionName(control, name, help);
    ZString onlyName("<name>");
    onlyName.Append(section.raw);
    onlyName.Append(Text("</name>"));
    const bool saysNothing = ZString::CompareNoCase(help.Ref(), onlyName.Ref()) == 0 ||
                             (help.IsEmpty() && section.raw.IsEmpty());
    if (!saysNothing) {
      ZString html = HelpMarkupToHtml(help);
      const bool withIcons = ReplaceNameIcons(
          section.html, [&] { return ExportControlImage(control, context, ZString()); });
      RemoveIconTags(html);
      ZString text;
      const bool main = grouping || control.HasHelpExportFlag(ZControl::HelpMainSection);
      if (main && LargerSide(control) >= kMainSectionMinimum) {
        const int32_t level = std::min(context.level, kDeepestHeading);
        ++context.level;
        if (!context.inSubWindow) {
          AppendContainer(text, level);
          container = true;
        }
        AppendHeading(text, level, section.html);
        AppendScreenshot(text, ExportControlImage(control, context, ZString()));
      } else if (withIcons) {
        AppendSmallHeading(text, "\n\n", ZString(), true, section.html);
      } else {
        AppendSmallHeading(text, "\n\n", ExportControlImage(control, context, ZString()), false,
                           section.html);
      }
      AppendParagraph(text, html);
      context.page->WriteString(text);
      written = true;
    }
  }
  if (!written && alwaysHeading) WriteWindowHeading(control, context, section.html, container);
  context.inSubWindow = false;

  if (control.captionType != 0 && control.HasHelpExportFlag(ZControl::HelpChildren)) {
    WriteToolButtonSections(control, context);
  }
  if (control.window == nullptr || control.window->ownerWindow == nullptr) {
    CollectControlType(control, context, node);
  }
  if (control.HasHelpExportFlag(ZControl::HelpChildren)) ExportChildren(control, context);

  node.DestroySubItems();
  if (container) context.page->WriteString(Text("</div>"));
}

}  // namespace

void ExportControlHelp(ZControl& control, ZHelpExportContext& context, const ZString& name,
                       bool alwaysHeading) {
  {
    const ZHelpNestingScope nesting(context);
    ++context.depth;
    WriteHelpTree(control, context, name, alwaysHeading);
  }
  if (HelpExportMode != 0) control.ExportHelp(context);
}
