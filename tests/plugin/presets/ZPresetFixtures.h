#pragma once
// Documents from XML text, their compact text form, a preset target that records what it is
// given, and a naming dialog that answers from a script.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZPresetInfoEditor.h"
#include "io/ZPresetTarget.h"
#include "io/ZXMLItem.h"

namespace presets_test {

inline std::unique_ptr<ZXMLItem> Xml(const std::string& text) {
  ZMemoryStream in;
  in.Write(text.data(), static_cast<int64_t>(text.size()));
  in.Seek(0, 0);
  auto item = std::make_unique<ZXMLItem>();
  item->LoadText(in);
  return item;
}

inline std::string Text(const ZXMLItem& item) {
  ZMemoryStream out;
  item.SaveText(out, false, true);
  std::string text(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
  const size_t declaration = text.find("?>");
  if (declaration != std::string::npos) text.erase(0, declaration + 2);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.erase(0, 1);
  return text;
}

inline std::string Attr(const ZXMLItem& item, const char* key) {
  return item.GetAttributeText(ZXMLKey(key), ZString("<none>")).ToUtf8();
}

// Stores one "state" element holding Value; loads it back into Value.
class RecordingTarget : public ZPresetTarget {
 public:
  bool Store(ZXMLItem& node) override {
    node.AddSubItem(ZString("state"))->SetAttribute(ZXMLKey("v"), ZVariant(Value));
    return true;
  }
  bool LoadPreset(ZXMLItem& node, ZControl*) override {
    ++Loads;
    ZXMLItem* root = &node;
    while (root->Parent() != nullptr) root = root->Parent();
    MarkedOnLoad = (root->GetFlags() & ZXMLItem::kFlagPreset) != 0;
    LastName = Attr(node, "name");
    if (Throws) throw ZException(ZString(), ZString("refused"), 0);
    if (!node.HasSubItem(ZString("state"))) return false;
    const ZXMLAttributeNode* v = node.GetSubItem()->Attributes().Find(ZXMLKey("v"));
    Value = v != nullptr ? v->value.GetInt() : 0;
    return true;
  }

  int32_t Value = 0;
  int32_t Loads = 0;
  bool MarkedOnLoad = false;
  bool Throws = false;
  std::string LastName;
};

// Each ShowWithInfo takes the next answer: confirm with a name and information, or cancel.
class ScriptedInfoEditor : public ZPresetInfoEditor {
 public:
  struct Answer {
    bool confirm;
    std::string name;
    std::string info;
  };
  ScriptedInfoEditor() { Install(this); }
  ~ScriptedInfoEditor() override { Install(nullptr); }

  bool ShowWithInfo(ZControl*, const ZString& prompt, ZString& name, const ZString& infoLabel,
                    ZString& info) override {
    Shown.emplace_back(name.ToUtf8(), info.ToUtf8());
    Prompt = prompt.ToUtf8();
    InfoLabel = infoLabel.ToUtf8();
    if (Answers.empty()) return false;
    const Answer answer = Answers.front();
    Answers.pop_front();
    name = ZString::FromUtf8(answer.name);
    info = ZString::FromUtf8(answer.info);
    return answer.confirm;
  }

  std::deque<Answer> Answers;
  // The name and information each showing offered.
  std::deque<std::pair<std::string, std::string>> Shown;
  std::string Prompt, InfoLabel;
};

}  // namespace presets_test
