// The markup reader of ZRichText: a state machine over the tags and texts the XML reader reports,
// with style stacks, the current group and paragraph, open table rows and named tag sets.
#include <algorithm>
#include <climits>
#include <memory>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "gui/richtext/ZRichTextAttributes.h"
#include "values/ZRichText.h"
#include "values/ZRichTextNames.h"

namespace A = ZRichTextAttributes;

namespace {

enum Tag : int32_t {
  kBold,
  kItalic,
  kSmall,
  kLarge1,
  kLarge2,
  kLarge3,
  kLarge4,
  kNormal,
  kColorText,
  kColorRed,
  kColorGreen,
  kColorBlue,
  kInvert,
  kColor,
  kAlpha,
  kLeft,
  kCenter,
  kRight,
  kJustify,
  kParagraph,
  kHeader1,
  kHeader2,
  kRow,
  kCell,
  kImage,
  kLine,
  kRectangle,
  kIndicator,
  kListItem,
  kSpacer,
  kTagCount
};

constexpr const char* kTagNames[kTagCount] = {
    "b",      "i",     "s",         "l1",        "l2",      "l3",      "l4",    "normal",
    "cd",     "cred",  "cgreen",    "cblue",     "ci",      "c",       "alpha", "left",
    "center", "right", "justify",   "p",         "header1", "header2", "tr",    "td",
    "img",    "hline", "rectangle", "indicator", "li",      "spacer"};

constexpr int32_t kFontOfTag[] = {1, 2, 3, 4, 5, 6, 7, 0};

int32_t FindTag(const ZString& name) {
  for (int32_t i = 0; i < kTagCount; ++i) {
    const char* known = kTagNames[i];
    if (ZString::CompareNoCase(
            name.Ref(),
            ZString::Constant(known, static_cast<int32_t>(std::char_traits<char>::length(known)))
                .Ref()) == 0)
      return i;
  }
  return -1;
}

bool SameName(const ZString& a, const ZString& b) {
  return ZString::CompareNoCase(a.Ref(), b.Ref()) == 0;
}

const ZXMLAttributeNode* FindAttribute(const ZXMLAttributeList& attributes, const char* name) {
  for (const ZXMLAttributeNode* node = attributes.First(); node != nullptr; node = node->next)
    if (A::Is(*node, name)) return node;
  return nullptr;
}

// A new box of its kind with the tag's attributes.
template <class Box>
std::unique_ptr<Box> ReadBox(const ZXMLAttributeList& attributes) {
  auto box = std::make_unique<Box>();
  box->ReadAttributes(attributes);
  return box;
}

[[noreturn]] void ThrowTooDeep(const char* what) {
  throw ZException(ZString("ZRichText"), ZString::FromCString(what),
                   ZException::kInvalidStreamContent);
}

}  // namespace

template <class T>
void ZRichText::Push(std::vector<T>& stack, T value) {
  if (static_cast<int32_t>(stack.size()) >= kMaxStyleDepth)
    ThrowTooDeep("Rich text styles are nested too deeply.");
  stack.push_back(value);
}

template <class T>
void ZRichText::Pop(std::vector<T>& stack) noexcept {
  if (stack.size() > 1) stack.pop_back();
}

void ZRichText::PushFont(int32_t font) {
  Push(fonts_, font);
  UpdateCurrentRun();
}

void ZRichText::PopFont() noexcept { Pop(fonts_); }

void ZRichText::PushColor(int32_t kind, uint32_t color) {
  Push(colorKinds_, kind);
  Push(colors_, color);
}

void ZRichText::PopColor() noexcept {
  Pop(colorKinds_);
  Pop(colors_);
}

void ZRichText::Reset() {
  fonts_.assign(1, -1);
  colorKinds_.assign(1, -1);
  colors_.assign(1, 0u);
  alphas_.assign(1, uint8_t{255});
  colorCounts_.clear();
  invertCount_ = 0;
  group_ = this;
  paragraph_ = nullptr;
  defining_ = nullptr;
  alignment_ = 0;
  replayDepth_ = 0;
  replayedTags_ = 0;
  ClearTagSets();
  InvalidateLayout();
}

void ZRichText::SetText(const ZString& text) {
  Reset();
  const ZString copy = text;
  ParseXMLMarkup(*this, copy);
  InvalidateLayout();
}

std::unique_ptr<ZRichText> ZRichText::FromMarkup(const ZString& text, bool singleLine) {
  auto document = std::make_unique<ZRichText>(singleLine);
  document->SetText(text);
  return document;
}

void ZRichText::StartParagraph() {
  auto paragraph = std::make_unique<ZRichTextParagraph>();
  paragraph->flags =
      static_cast<uint8_t>(alignment_ | (singleLine_ ? ZRichTextParagraph::kSingleLine : 0));
  paragraph_ = paragraph.get();
  group_->children.push_back(std::move(paragraph));
  UpdateCurrentRun();
}

void ZRichText::UpdateCurrentRun() {
  if (group_ == nullptr) return;
  if (paragraph_ == nullptr) {
    StartParagraph();
    return;
  }
  if (paragraph_->runs.back().text.Length() > 0) paragraph_->runs.emplace_back();
  ZRichTextRun& run = paragraph_->runs.back();
  run.font = fonts_.back();
  run.colorKind = colorKinds_.back();
  run.explicitColor = colors_.back();
  run.alpha = alphas_.back();
  run.inverted = invertCount_ > 0;
}

void ZRichText::AddInlineElement(std::unique_ptr<ZRichTextBox> element) {
  if (group_ == nullptr) return;
  UpdateCurrentRun();
  ZRichTextRun& run = paragraph_->runs.back();
  run.inlineElement = std::move(element);
  run.text = ZString(" ");
  UpdateCurrentRun();
}

ZRichTextParagraph* ZRichText::NewParagraph(const ZXMLAttributeList& attributes) {
  if (group_ == nullptr) return nullptr;
  StartParagraph();
  paragraph_->ReadAttributes(attributes);
  return paragraph_;
}

void ZRichText::AppendBlock(std::unique_ptr<ZRichTextElement> element) {
  group_->children.push_back(std::move(element));
}

void ZRichText::OpenRow(std::unique_ptr<ZRichTextTableRow> row) {
  if (static_cast<int32_t>(openRows_.size()) >= kMaxRowDepth)
    ThrowTooDeep("Rich text tables are nested too deeply.");
  openRows_.push_back(row.get());
  group_->children.push_back(std::move(row));
}

void ZRichText::CloseRow() {
  if (openRows_.empty()) return;
  openRows_.pop_back();
  if (openRows_.empty()) {
    group_ = this;
  } else {
    auto& cells = openRows_.back()->children;
    group_ = cells.empty() ? nullptr : static_cast<ZRichTextGroup*>(cells.back().get());
  }
  paragraph_ = nullptr;
}

void ZRichText::HandleListItemTag(const ZXMLAttributeList& attributes, bool closing) {
  if (closing) {
    CloseRow();
    return;
  }
  if (group_ == nullptr) return;
  const ZXMLAttributeNode* size = FindAttribute(attributes, "size");
  const int64_t bullet = size != nullptr ? A::Decimal(A::Text(*size)) : 2;
  auto row = std::make_unique<ZRichTextTableRow>();
  auto icon = std::make_unique<ZRichTextImage>();
  icon->kind = ZRichTextImage::kStdIcon;
  icon->number = static_cast<uint32_t>(ZRichTextNames::kBullet1 + (bullet == 1   ? 0
                                                                   : bullet == 2 ? 1
                                                                                 : 2));
  auto bulletCell = std::make_unique<ZRichTextTableCell>();
  bulletCell->autosize = 1;
  bulletCell->valign = 1;
  bulletCell->children.push_back(std::move(icon));
  auto content = std::make_unique<ZRichTextTableCell>();
  ZRichTextGroup* contentGroup = content.get();
  row->children.push_back(std::move(bulletCell));
  row->children.push_back(std::move(content));
  OpenRow(std::move(row));
  group_ = contentGroup;
  paragraph_ = nullptr;
}

bool ZRichText::OnElement(const ZString& name, ZXMLAttributeList& attributes, bool closing) {
  HandleTag(name, attributes, closing);
  return false;
}

void ZRichText::HandleTag(const ZString& name, const ZXMLAttributeList& attributes, bool closing) {
  InvalidateLayout();
  if (SameName(name, ZString("tagset"))) {
    if (closing) {
      defining_ = nullptr;
      return;
    }
    if (static_cast<int32_t>(tagSets_.size()) >= kMaxTagSets)
      ThrowTooDeep("Rich text defines too many tag sets.");
    auto set = std::make_unique<ZRichTextTagSet>();
    if (const ZXMLAttributeNode* setName = FindAttribute(attributes, "name"))
      set->name = A::Text(*setName);
    defining_ = set.get();
    tagSets_.push_back(std::move(set));
    return;
  }
  if (defining_ != nullptr) {
    auto tag = std::make_unique<ZRichTextTagSet::Tag>();
    tag->name = name;
    tag->attributes.Assign(attributes);
    tag->closing = closing;
    defining_->tags.push_back(std::move(tag));
    return;
  }
  const int32_t tag = FindTag(name);
  if (tag >= 0) {
    HandleBuiltIn(tag, attributes, closing);
  } else {
    Replay(name, closing);
  }
}

void ZRichText::HandleBuiltIn(int32_t tag, const ZXMLAttributeList& attributes, bool closing) {
  switch (tag) {
    case kBold:
    case kItalic:
    case kSmall:
    case kLarge1:
    case kLarge2:
    case kLarge3:
    case kLarge4:
    case kNormal:
      if (closing) {
        PopFont();
        UpdateCurrentRun();
      } else {
        PushFont(kFontOfTag[tag - kBold]);
      }
      return;
    case kColorText:
    case kColorRed:
    case kColorGreen:
    case kColorBlue:
      if (closing) {
        PopColor();
      } else {
        PushColor(tag == kColorText ? 0 : tag - kColorRed + 2, 0);
      }
      UpdateCurrentRun();
      return;
    case kInvert:
      invertCount_ = closing ? std::max(invertCount_ - 1, 0) : invertCount_ + 1;
      UpdateCurrentRun();
      return;
    case kColor:
      if (closing) {
        // The closing takes back what its opening pushed, whatever attributes it carries.
        if (colorCounts_.empty()) return;
        for (int32_t n = colorCounts_.back(); n > 0; --n) {
          PopColor();
          UpdateCurrentRun();
        }
        colorCounts_.pop_back();
        return;
      }
      {
        int32_t pushed = 0;
        for (const ZXMLAttributeNode* node = attributes.First(); node != nullptr;
             node = node->next) {
          if (!A::Is(*node, "color")) continue;
          PushColor(0, A::Color(A::Text(*node)));
          ++pushed;
          UpdateCurrentRun();
        }
        Push(colorCounts_, pushed);
      }
      return;
    case kAlpha:
      if (closing) {
        Pop(alphas_);
      } else {
        const ZXMLAttributeNode* value = FindAttribute(attributes, "value");
        Push(alphas_,
             value != nullptr ? static_cast<uint8_t>(value->value.GetInt()) : uint8_t{255});
      }
      UpdateCurrentRun();
      return;
    case kLeft:
    case kCenter:
    case kRight:
    case kJustify:
      if (closing) {
        paragraph_ = nullptr;
        return;
      }
      alignment_ = static_cast<uint8_t>(tag - kLeft);
      NewParagraph(attributes);
      return;
    case kParagraph:
      if (closing) {
        paragraph_ = nullptr;
      } else {
        NewParagraph(attributes);
      }
      return;
    case kHeader1:
    case kHeader2:
      if (closing) {
        PopFont();
        UpdateCurrentRun();
        if (group_ != nullptr) {
          StartParagraph();
          StartParagraph();
        }
        return;
      }
      if (paragraph_ != nullptr) {
        NewParagraph(attributes);
        NewParagraph(attributes);
      }
      PushFont(tag == kHeader1 ? 4 : 5);
      return;
    case kRow:
      if (closing) {
        CloseRow();
      } else if (group_ != nullptr) {
        auto row = std::make_unique<ZRichTextTableRow>();
        row->ReadAttributes(attributes);
        OpenRow(std::move(row));
        group_ = nullptr;
        paragraph_ = nullptr;
      }
      return;
    case kCell:
      if (openRows_.empty()) return;
      if (closing) {
        if (openRows_.back()->children.empty()) return;
      } else {
        auto cell = std::make_unique<ZRichTextTableCell>();
        cell->ReadAttributes(attributes);
        group_ = cell.get();
        openRows_.back()->children.push_back(std::move(cell));
        paragraph_ = nullptr;
        return;
      }
      group_ = nullptr;
      paragraph_ = nullptr;
      return;
    case kImage:
      if (!closing && group_ != nullptr) AddInlineElement(ReadBox<ZRichTextImage>(attributes));
      return;
    case kLine:
      if (!closing && group_ != nullptr) {
        AppendBlock(ReadBox<ZRichTextLine>(attributes));
        paragraph_ = nullptr;
      }
      return;
    case kRectangle:
      if (!closing && group_ != nullptr) AppendBlock(ReadBox<ZRichTextRectangle>(attributes));
      return;
    case kIndicator:
      if (!closing && group_ != nullptr) AppendBlock(ReadBox<ZRichTextIndicator>(attributes));
      return;
    case kListItem:
      HandleListItemTag(attributes, closing);
      return;
    case kSpacer:
      OnText(ZString(" "));
      return;
    default:
      return;
  }
}

void ZRichText::Replay(const ZString& name, bool closing) {
  for (size_t s = 0; s < tagSets_.size(); ++s) {
    const ZRichTextTagSet* set = tagSets_[s].get();
    if (set == nullptr || !SameName(set->name, name)) continue;
    if (replayDepth_ >= kMaxReplayDepth) {
      throw ZException::FromFormatter(
          ZString("ZRichText"),
          ZStringFormatter(ZString("The tag set '{0}' replays itself.")).AppendString(set->name),
          ZException::kInvalidStreamContent);
    }
    replayedTags_ += static_cast<int32_t>(std::min<size_t>(set->tags.size(), INT_MAX / 2));
    if (replayedTags_ > kMaxReplayedTags) ThrowTooDeep("Rich text tag sets replay too many tags.");
    ++replayDepth_;
    try {
      if (closing) {
        for (size_t i = set->tags.size(); i-- > 0;) {
          const ZRichTextTagSet::Tag& tag = *set->tags[i];
          if (!tag.closing) HandleTag(tag.name, tag.attributes, true);
        }
      } else {
        for (const auto& tag : set->tags) HandleTag(tag->name, tag->attributes, tag->closing);
      }
    } catch (...) {
      --replayDepth_;
      throw;
    }
    --replayDepth_;
  }
}

bool ZRichText::OnText(const ZString& text) {
  InvalidateLayout();
  if (group_ == nullptr) return false;
  if (paragraph_ == nullptr) StartParagraph();
  ZRichTextRun& last = paragraph_->runs.back();
  if (paragraph_->runs.size() == 1 && last.text.Length() == 0) {
    ZString trimmed = text;
    trimmed.TrimLeft();
    last.text.Append(trimmed);
  } else {
    last.text.Append(text);
  }
  return false;
}
