// The style's settings (the user's colours, inversion, upper case, size and colour scheme) and
// the colour model built from them.

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "draw/ZColor.h"
#include "draw/ZColorBytes.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleSettingsKeys.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"

namespace {

std::atomic<ZColorSchemeSource*> gColorSchemeSource{nullptr};

const ZXMLKey& kResizeKey = ZStyleSettingsKeys::kResize;
const ZXMLKey& kColorSchemeKey = ZStyleSettingsKeys::kColorScheme;
const ZXMLKey& kInvertColorsKey = ZStyleSettingsKeys::kInvertColors;
const ZXMLKey& kEnableUpperCaseKey = ZStyleSettingsKeys::kEnableUpperCase;
const ZXMLKey& kSetDefaultColorsKey = ZStyleSettingsKeys::kSetDefaultColors;
const ZXMLKey& kStyleKey = ZStyleSettingsKeys::kStyle;

ZXMLKey MainColorKey(int32_t i) { return ZStyleSettingsKeys::MainColor(i); }

using ZColorBytes::MaxChannel;
using ZColorBytes::WithAlpha;
uint32_t A(uint32_t c) noexcept { return c >> 24; }

const ZXMLAttributeNode* Find(const ZXMLItem& item, const ZXMLKey& key) {
  return item.Attributes().Find(key);
}

int32_t ReadInt(const ZXMLItem& item, const ZXMLKey& key) {
  const ZXMLAttributeNode* node = Find(item, key);
  return node != nullptr ? node->value.GetInt() : 0;
}

// A size factor: 1 when absent, not finite or below 0.1; at most 100, so that zoomed lengths
// stay far inside 32 bits.
double ReadResize(const ZXMLItem& item) {
  const ZXMLAttributeNode* node = Find(item, kResizeKey);
  if (node == nullptr) return 1.0;
  const double value = node->value.ToNumber();
  return std::isfinite(value) && value >= 0.1 ? std::min(value, 100.0) : 1.0;
}

// A decimal integer with an optional leading '-', read up to the first other unit.
int32_t ParseLeadingInteger(const ZString& text) {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text[0] == u'-';
  if (negative) i = 1;
  int64_t value = 0;
  for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{1} << 31);
  }
  return static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

double DefaultScaleFactor() {
  ZWindows* windows = ZWindows::Instance();
  return windows != nullptr && windows->HasWindowSystem()
             ? windows->System().GetDefaultScaleFactor()
             : 1.0;
}

// The colour with hue and saturation of from, the given value, and colour's alpha.
uint32_t Recolor(uint32_t from, uint8_t saturation, uint8_t value, uint32_t alpha) noexcept {
  uint8_t h = 0, s = 0, v = 0;
  ZColor::ToHSV(from, h, s, v);
  uint32_t out = alpha << 24;
  ZColor::FromHSV(out, h, saturation, value);
  return out;
}

uint8_t Saturation(uint32_t c) noexcept {
  uint8_t h = 0, s = 0, v = 0;
  ZColor::ToHSV(c, h, s, v);
  return s;
}

// Hue kept, saturation and value raised to at least the minimums.
uint32_t Strengthen(uint32_t c, uint8_t minSaturation, uint8_t minValue) noexcept {
  uint8_t h = 0, s = 0, v = 0;
  ZColor::ToHSV(c, h, s, v);
  ZColor::FromHSV(c, h, std::max(s, minSaturation), std::max(v, minValue));
  return c;
}

// tint at its own alpha over out; out keeps its alpha.
uint32_t BlendOver(uint32_t out, uint32_t tint) noexcept {
  ZColor::MixTint(out, tint);
  return out;
}

uint8_t ClampByte(int32_t value) noexcept { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

void ZStyle::SetColorSchemeSource(ZColorSchemeSource* source) noexcept {
  gColorSchemeSource.store(source);
}

namespace {

// With "SetDefaultColors" and a "ColorScheme", the scheme's preset is copied onto the item; a
// preset that cannot be had removes the item's colours so that the style file's apply.
void ApplyColorSchemeDefaults(ZXMLItem& item) {
  if (ReadInt(item, kSetDefaultColorsKey) == 0 || Find(item, kColorSchemeKey) == nullptr) return;
  ZString style = item.GetAttributeText(kStyleKey, ZString());
  if (style.IsEmpty()) style = ZString("Neon");
  const int32_t scheme = ParseLeadingInteger(Find(item, kColorSchemeKey)->value.ToString());
  try {
    ZColorSchemeSource* source = gColorSchemeSource.load();
    if (source == nullptr)
      throw ZException({}, ZString("Preset hasn't been found."), ZException::kGeneral);
    const std::unique_ptr<ZXMLItem> preset = source->GetPreset(style, scheme);
    for (const ZXMLAttributeNode* a = preset->Attributes().First(); a != nullptr; a = a->next)
      item.SetAttribute(a->key, a->value);
  } catch (const ZException&) {
    item.RemoveAttribute(kInvertColorsKey);
    for (int32_t i = 0; i < 5; ++i) item.RemoveAttribute(MainColorKey(i));
  }
}

// The caller's item stays as it is: the scheme's defaults go onto a copy.
std::unique_ptr<ZXMLItem> WithSchemeDefaults(const ZXMLItem& settings) {
  auto item = std::make_unique<ZXMLItem>(settings.GetName());
  item->CopyAttributes(settings);
  ApplyColorSchemeDefaults(*item);
  return item;
}

}  // namespace

void ZStyle::ReadMainColors(const ZXMLItem& item, std::array<uint32_t, 5>& colors) {
  for (int32_t i = 0; i < 5; ++i) {
    const ZXMLAttributeNode* node = Find(item, MainColorKey(i));
    if (node != nullptr)
      colors[size_t(i)] = ZColor::FromHexString(node->value.ToString());
    else
      colors[size_t(i)] = i < 4 ? 0xFF7F7F7Fu : WithAlpha(colors[3], 0);
  }
}

void ZStyle::SetColorScheme(const std::array<uint32_t, 5>& colors, bool invertColors,
                            bool enableUpperCase) noexcept {
  storedMainColors_ = colors;
  mainColors_ = colors;
  invertColors_ = invertColors ? 1 : 0;
  enableUpperCase_ = enableUpperCase ? 1 : 0;
}

void ZStyle::ApplySettings(const ZXMLItem& settings) {
  if (resources_ == nullptr) LoadDefaultResources();
  ZXMLItem& root = GetResources();
  const ZXMLAttributeNode* resize = Find(settings, kResizeKey);
  root.SetAttribute(kResizeKey, resize != nullptr ? resize->value : ZVariant(ZString("1")));
  const ZXMLAttributeNode* scheme = Find(settings, kColorSchemeKey);
  colorScheme_ = ParseLeadingInteger(scheme != nullptr ? scheme->value.ToString() : ZString());
  const std::unique_ptr<ZXMLItem> item = WithSchemeDefaults(settings);
  root.SetAttribute(kInvertColorsKey, ZVariant(ReadInt(*item, kInvertColorsKey)));
  root.SetAttribute(kEnableUpperCaseKey, ZVariant(ReadInt(*item, kEnableUpperCaseKey)));
  for (int32_t i = 0; i < 5; ++i) {
    if (const ZXMLAttributeNode* color = Find(*item, MainColorKey(i)))
      root.SetAttribute(MainColorKey(i), color->value);
  }
  name = item->GetAttributeText(kStyleKey, ZString());
  ReadColorSettings(root);
  scaledForm_.reset();
}

void ZStyle::StoreSettings(ZXMLItem& settings) {
  for (int32_t i = 0; i < 5; ++i)
    settings.SetAttribute(MainColorKey(i), ZVariant(ZColor::ToHexString(storedMainColors_[size_t(i)])));
  settings.SetAttribute(kInvertColorsKey, ZVariant(int8_t(invertColors_ != 0 ? 1 : 0)));
  settings.SetAttribute(kEnableUpperCaseKey, ZVariant(int8_t(enableUpperCase_ != 0 ? 1 : 0)));
  settings.SetAttribute(kResizeKey, ZVariant(resize_));
  if (colorScheme_ >= 0) settings.SetAttribute(kColorSchemeKey, ZVariant(colorScheme_));
  if (!name.IsEmpty()) settings.SetAttribute(kStyleKey, ZVariant(name));
}

bool ZStyle::HasSameSettings(ZXMLItem& settings) {
  if (std::fabs(resize_ - ReadResize(settings)) >= 1e-10) return false;
  if (settings.GetAttributeText(kStyleKey, ZString()) != name) return false;
  ApplyColorSchemeDefaults(settings);
  if ((ReadInt(settings, kInvertColorsKey) != 0) != (invertColors_ != 0) ||
      (ReadInt(settings, kEnableUpperCaseKey) != 0) != (enableUpperCase_ != 0))
    return false;
  for (int32_t i = 0; i < 5; ++i) {
    const ZXMLAttributeNode* color = Find(settings, MainColorKey(i));
    if (color != nullptr &&
        ZColor::FromHexString(color->value.ToString()) != storedMainColors_[size_t(i)])
      return false;
  }
  return true;
}

void ZStyle::ReadColorSettings(ZXMLItem& root) {
  invertColors_ = ReadInt(root, kInvertColorsKey) != 0 ? 1 : 0;
  enableUpperCase_ = ReadInt(root, kEnableUpperCaseKey) != 0 ? 1 : 0;
  ReadMainColors(root, mainColors_);
  storedMainColors_ = mainColors_;
  if (invertColors_ != 0) {
    for (uint32_t& c : mainColors_) c = ZColorBytes::InvertValue(c);
  }
  resize_ = ReadResize(root);
  if (!windowForm_) windowScale_ = DefaultScaleFactor();
  zoom_ = resize_ * windowScale_;
}

void ZStyle::BuildColors(ZXMLItem& root) {
  uint32_t reference = 255;
  if (GetMetric(kNoColor2ForTextAndShapes) != 0) {
    colors_[0] = colors_[1] = 0xFFFFFFFFu;
    colors_[5] = colors_[6] = 0xFF000000u;
  } else {
    const uint32_t m = mainColors_[2];
    const uint32_t c = ZColorBytes::ContrastColor(m);
    const bool bright = MaxChannel(m) >= 128;
    colors_[0] = colors_[1] = bright ? m : c;
    colors_[5] = colors_[6] = bright ? c : m;
    reference = MaxChannel(colors_[0]);
  }
  ZXMLItem& colors = *root.GetOrAddSubItem(ZString("colors"));
  static const char* const kNames[] = {"red", "green", "blue"};
  for (int32_t i = 2; i <= 4; ++i) {
    const ZXMLAttributeNode* node = Find(colors, ZXMLKey(ZString::FromCString(kNames[i - 2])));
    const uint32_t parsed =
        node != nullptr ? ZColor::FromHexString(node->value.ToString()) : 0xFF000000u;
    colors_[size_t(i)] = Recolor(parsed, Saturation(parsed), uint8_t(reference), A(parsed));
    colors_[size_t(i + 5)] = Recolor(parsed, Saturation(parsed), 128, A(parsed));
  }
  static const char* const kAlphas[] = {"disabledalpha", "focusedalpha", "highlightedalpha",
                                        "clickedalpha"};
  for (size_t i = 0; i < 4; ++i) {
    const ZXMLAttributeNode* node = Find(colors, ZXMLKey(ZString::FromCString(kAlphas[i])));
    stateAlphas_[i] = node != nullptr ? node->value.GetFloat() : 1.0f;
  }
}

float ZStyle::StateAlphaFactor(uint8_t state) const noexcept {
  float f = (state & kEnabled) != 0 ? 1.0f : stateAlphas_[0];
  if ((state & kFocused) != 0) f *= stateAlphas_[1];
  if ((state & kHighlighted) != 0) f *= stateAlphas_[2];
  if ((state & kPressed) != 0) f *= stateAlphas_[3];
  return f;
}

namespace {

uint32_t ScaleAlpha(uint32_t c, float factor) noexcept {
  const float product = static_cast<float>(A(c)) * factor;
  // A state alpha that is no number leaves nothing visible.
  const float a = product >= 0.0f ? std::min(product, 255.0f) : 0.0f;
  return WithAlpha(c, static_cast<uint32_t>(a));
}

}  // namespace

uint32_t ZStyle::GetColor(int32_t index, const ZControl* control, uint8_t paintState) {
  if (index < 0 || index >= 5) return 0;
  if (control == nullptr) return colors_[size_t(index)];
  const uint32_t c = colors_[size_t(IsInverted(*control, paintState) ? index + 5 : index)];
  return ScaleAlpha(c, StateAlphaFactor(paintState));
}

uint32_t ZStyle::GetOverlayColor() {
  const uint32_t c = mainColors_[4];
  return WithAlpha(c, (A(c) * 128 + 128) >> 8);
}

uint32_t ZStyle::AdjustColor(uint32_t color, const ZControl* control, uint8_t paintState) {
  uint32_t out = ScaleAlpha(color, StateAlphaFactor(paintState));
  const bool inverted = control != nullptr && IsInverted(*control, paintState);
  const uint32_t target = (MaxChannel(colors_[1]) >= 129) != inverted ? 255 : 0;
  if (std::abs(int32_t(MaxChannel(out)) - int32_t(target)) >= 140) {
    uint8_t h = 0, s = 0, v = 0;
    ZColor::ToHSV(out, h, s, v);
    ZColor::FromHSV(out, h, std::min<uint8_t>(s, 128), target == 255 ? 255 : 96);
  }
  return out;
}

namespace {

// A colour recoloured to its hue and saturation with value of out's largest channel.
uint32_t RecolorTo(uint32_t tint, uint8_t saturation, uint32_t out) noexcept {
  return Recolor(tint, saturation, uint8_t(MaxChannel(out)), A(tint));
}

// The value button's colour from one pair of the control's settings; zeroAlphaApplies makes
// an alpha setting of 0 a transparent colour rather than no change.
uint32_t ValueButtonColor(ZStyle& style, ZControl& control, int32_t colorize,
                                 int32_t alpha, uint32_t colorizeColor, bool zeroAlphaApplies) {
  const int32_t k = colorize < 0 ? style.GetMetric(ZStyle::kValueButtonColorize) : colorize;
  uint32_t out = control.GetColor(1);
  if (k > 0) {
    out = Strengthen(out, 64, 64);
    const uint32_t main3 = style.MainColors()[3];
    const uint32_t t = WithAlpha(main3, ((A(main3) + 1) * uint32_t(k)) >> 8);
    out = BlendOver(out, RecolorTo(t, Saturation(t), out));
  }
  if (A(colorizeColor) != 0) {
    const uint32_t s = (uint32_t(Saturation(colorizeColor)) + 1) * Saturation(out) >> 8;
    out = BlendOver(out, RecolorTo(colorizeColor, ClampByte(int32_t(s)), out));
  }
  if (alpha != 0 || zeroAlphaApplies) {
    const int32_t a = alpha < 0 ? style.GetMetric(ZStyle::kValueButtonAlpha) : alpha;
    out = WithAlpha(out, ((A(out) + 1) * uint32_t(ClampByte(a))) >> 8);
  }
  return out;
}

}  // namespace

uint32_t ZStyle::GetValueButtonColor(ZControl& control) {
  const ZControl::ZValueColors v = control.GetValueColors();
  return ValueButtonColor(*this, control, v.colorize, v.alpha, v.colorizeColor, false);
}

uint32_t ZStyle::GetValueButtonColor2(ZControl& control) {
  const ZControl::ZValueColors v = control.GetValueColors();
  return ValueButtonColor(*this, control, v.colorize2, v.alpha2, v.colorizeColor, true);
}

uint32_t ZStyle::GetBarMeterColor(ZControl& control) {
  uint32_t out = control.GetColor(1);
  const int32_t g = GetMetric(kBarMeterColorize);
  if (g == 0) return out;
  out = Strengthen(out, 64, ClampByte(GetMetric(kBarMeterMinLightness)));
  const uint32_t main0 = mainColors_[0];
  const uint32_t t = WithAlpha(main0, (uint32_t(ClampByte(g)) * (A(main0) + 1)) >> 8);
  return BlendOver(out, RecolorTo(t, Saturation(t), out));
}
