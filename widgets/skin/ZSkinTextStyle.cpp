#include "widgets/skin/ZSkinTextStyle.h"

#include <cmath>
#include <string>

#include "core/ZException.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "io/ZXMLItem.h"
#include "widgets/skin/ZSkinAttributes.h"
#include "widgets/skin/ZSkinImages.h"

namespace {

constexpr double kScaleTolerance = 1e-10;

// The attribute of the element, else of the template; which one answered is told by fromTemplate.
const ZXMLAttributeNode* FindKey(const ZXMLItem& node, const ZXMLItem* templ, const char* key,
                                 bool& fromTemplate) {
  fromTemplate = false;
  if (const ZXMLAttributeNode* own = node.Attributes().Find(ZXMLKey(key))) return own;
  if (templ == nullptr) return nullptr;
  fromTemplate = true;
  return templ->Attributes().Find(ZXMLKey(key));
}

int32_t ReadTextStyleInt(const ZXMLItem& node, const ZXMLItem* templ, const char* key, int32_t fallback) {
  bool fromTemplate = false;
  const ZXMLAttributeNode* found = FindKey(node, templ, key, fromTemplate);
  if (found == nullptr) return fallback;
  return fromTemplate ? ZSkinAttributes::ParseInteger(found->value.ToString()) : found->value.GetInt();
}

double ReadTextStyleDouble(const ZXMLItem& node, const ZXMLItem* templ, const char* key, double fallback) {
  bool fromTemplate = false;
  const ZXMLAttributeNode* found = FindKey(node, templ, key, fromTemplate);
  if (found == nullptr) return fallback;
  return fromTemplate ? found->value.ToString().ToNumber() : found->value.GetDouble();
}

ZString ReadText(const ZXMLItem& node, const ZXMLItem* templ, const char* key,
                 const ZString& fallback) {
  bool fromTemplate = false;
  const ZXMLAttributeNode* found = FindKey(node, templ, key, fromTemplate);
  return found != nullptr ? found->value.ToString() : fallback;
}

// The element of the key that holds it: the node, else the template, else none.
const ZXMLItem* Holder(const ZXMLItem& node, const ZXMLItem* templ, const char* key) {
  bool fromTemplate = false;
  if (FindKey(node, templ, key, fromTemplate) == nullptr) return nullptr;
  return fromTemplate ? templ : &node;
}

int32_t AlignmentOf(const ZString& layout) {
  if (ZString::CompareNoCase(layout.Ref(), ZString("Left").Ref()) == 0) return ZSkinTextStyle::kAlignLeft;
  if (ZString::CompareNoCase(layout.Ref(), ZString("Right").Ref()) == 0) return ZSkinTextStyle::kAlignRight;
  return ZSkinTextStyle::kAlignCenter;
}

}  // namespace

ZSkinTextStyle::ZSkinTextStyle() : faceName(ZFont::kBundledFaceName) {}

void ZSkinTextStyle::Load(const ZXMLItem& node) {
  const ZXMLItem* templ = nullptr;
  if (const ZXMLAttributeNode* name = node.Attributes().Find(ZXMLKey("fonttemplate"))) {
    if (node.Parent() != nullptr) {
      ZString templateName("font");
      templateName.Append(name->value.ToString());
      templ = node.Parent()->FindSubItem(templateName);
    }
  }
  faceName = ReadText(node, templ, "font", ZString(ZFont::kBundledFaceName));
  fontHeight = ReadTextStyleDouble(node, templ, "fontheight", 20.0);
  fontWidth = ReadTextStyleDouble(node, templ, "fontwidth", 0.0);
  bold = static_cast<uint8_t>(ReadTextStyleInt(node, templ, "fontbold", 0));
  italic = static_cast<uint8_t>(ReadTextStyleInt(node, templ, "fontitalic", 0));
  charSpacing = ReadTextStyleDouble(node, templ, "fontspacebetweenchars", 0.0);
  verticalShift = ReadTextStyleInt(node, templ, "fontverticalshift", 0);
  verticalSpace = ReadTextStyleInt(node, templ, "fontverticalspace", 0);
  const ZXMLItem* shiftHolder = Holder(node, templ, "fontshift");
  fontShift = shiftHolder != nullptr ? ZSkinAttributes::ReadPair(*shiftHolder, "fontshift", {})
                                     : ZPoint{};
  upperCase = ReadTextStyleInt(node, templ, "uppercase", 0) != 0;
  removeUnits = ReadTextStyleInt(node, templ, "removeunits", 0) != 0;
  removeDecimals = ReadTextStyleInt(node, templ, "removedecimals", 0) != 0;
  spaceIsNewline = ReadTextStyleInt(node, templ, "spaceisnewline", 0) != 0;
  spaceChars = ReadText(node, templ, "spacechars", ZString(" "));
  alignment = AlignmentOf(ReadText(node, templ, "fontlayout", ZString()));
  const ZXMLItem* colorHolder = Holder(node, templ, "color");
  color = colorHolder != nullptr ? ZSkinAttributes::ReadColor(*colorHolder, "color", 0xFF000000u)
                                 : 0xFF000000u;
  disabledAlpha = LoadDisabledAlpha(templ != nullptr ? *templ : node);
}

uint8_t ZSkinTextStyle::LoadDisabledAlpha(const ZXMLItem& node) {
  const ZXMLKey key("disabledalpha");
  int32_t alpha = kDefaultDisabledAlpha;
  if (node.Parent() != nullptr) {
    if (const ZXMLAttributeNode* inherited = node.Parent()->Attributes().Find(key)) {
      alpha = inherited->value.GetInt();
    }
  }
  if (const ZXMLAttributeNode* own = node.Attributes().Find(key)) alpha = own->value.GetInt();
  return static_cast<uint8_t>(alpha);
}

void ZSkinTextStyle::ApplyScale(double sx, double sy) {
  if (!font_.HasLoadedFace() || std::fabs(sx - appliedScale.x) >= kScaleTolerance ||
      std::fabs(sy - appliedScale.y) >= kScaleTolerance) {
    appliedScale = {sx, sy};
    ZFontRequest request{faceName, bold != 0, italic != 0, true, fontHeight * sy, fontWidth * sx};
    try {
      font_.SetDescription(request);
    } catch (const ZException&) {
      // The bundled face is on every machine; its failure passes on.
      request.name = ZString(ZFont::kBundledFaceName);
      font_.SetBundledFace(request);
    }
  }
  const float spacing = static_cast<float>(sx * charSpacing) * 64.0f;
  font_.SetLetterSpacing(ZSkinPictures::Round(spacing));
  font_.SetVerticalShift(ZSkinPictures::Round(verticalShift * sy));
  font_.SetExtraLineSpace(ZSkinPictures::Round(verticalSpace * sy));
}

void ZSkinTextStyle::Draw(ZDrawer& drawer, const ZRect& rect, const ZString& text,
                          ZDoublePoint scale, bool enabled) {
  ApplyScale(scale.x, scale.y);
  const int32_t fx = ZSkinPictures::Round(fontShift.x * scale.x);
  const int32_t fy = ZSkinPictures::Round(fontShift.y * scale.y);
  uint32_t alpha = color >> 24;
  if (!enabled) alpha = ((alpha + 1) * disabledAlpha) >> 8;
  TextOut(drawer, ZRect{rect.x1 + fx, rect.y1 + fy, rect.x2 + fx, rect.y2 + fy}, text,
          (alpha << 24) | (color & 0x00FFFFFFu));
}

void ZSkinTextStyle::TextOut(ZDrawer& drawer, const ZRect& rect, const ZString& text,
                             uint32_t textColor) {
  // The drawer's own text form leaves the rectangle where it is: a control's drawer paints
  // at the control's window position, so the rectangle is moved by its origin here.
  const ZPoint o = drawer.GetOrigin();
  drawer.AlignedTextOut(font_, ZRect{rect.x1 + o.x, rect.y1 + o.y, rect.x2 + o.x, rect.y2 + o.y},
                        text, static_cast<uint32_t>(alignment), textColor, ZBlendModes::AlphaBlend);
}

ZString ZSkinTextStyle::TransformText(const ZString& source) const {
  ZString text = source;
  const ZString hashSeparator(" # ");
  for (int32_t at = text.FindNoCase(hashSeparator, 0); at >= 0;
       at = text.FindNoCase(hashSeparator, at + 1)) {
    text.ReplaceAt(at, hashSeparator.Length(), ZString(" "));
  }
  text.ReplaceChar(u'^', u'\n');
  if (upperCase) ToUpperAscii(text);
  if (spaceIsNewline) ReplaceCharacters(text, spaceChars, ZString("\n"));
  const ZString space(" ");
  if (removeUnits) {
    const int32_t cut = text.FindNoCase(space, 0);
    if (cut >= 0) text.Erase(cut, text.Length() - cut);
  }
  if (removeDecimals) {
    const int32_t dot = text.FindNoCase(ZString("."), 0);
    if (dot >= 0) {
      const int32_t end = text.FindNoCase(space, dot);
      text.Erase(dot, (end >= 0 ? end : text.Length()) - dot);
    }
  }
  return text;
}

void ZSkinTextStyle::ToUpperAscii(ZString& text) {
  for (char16_t lower = u'a'; lower <= u'z'; ++lower) {
    text.ReplaceChar(lower, static_cast<char16_t>(lower - 32));
  }
}

int32_t ZSkinTextStyle::ReplaceCharacters(ZString& text, const ZString& characters,
                                          const ZString& replacement) {
  int32_t count = 0;
  for (int32_t i = 0; i < characters.Length(); ++i) {
    count += text.ReplaceCharacter(characters[i], replacement);
  }
  return count;
}
