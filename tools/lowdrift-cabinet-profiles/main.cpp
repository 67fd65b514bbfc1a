// lowdrift-cabinet-profiles: builds the product's four cabinet profiles from their physical
// model (ZCabinetModel.h) and writes them into the cabinet's "Profile" element of the default
// rack, or checks that the rack holds them.
//
//   lowdrift-cabinet-profiles RACK.xml           rewrites the lines between the one "<Profile>"
//                                                and "</Profile>" of RACK.xml
//   lowdrift-cabinet-profiles --check RACK.xml   exit 0 when the rack's profiles are the model's

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "dsp/cabinet/ZCabinetProfileSet.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tools/lowdrift-cabinet-profiles/ZCabinetModel.h"
#include "values/ZValue.h"

namespace {

enum ExitStatus { kDone = 0, kDiffers = 1, kRefused = 2 };

// Below this the stored 24-bit curve has too few steps to compare in dB.
constexpr float kQuietDb = -80.0f;
constexpr float kToleranceDb = 0.05f;

ZString SlotName(size_t slot) { return ZString::FromUtf8("P" + std::to_string(slot + 1)); }

// The model's profile in its stored form, read back as the module reads it.
void BuildProfile(const ZCabinetModel& model, const ZCabinetProfileSettings& settings,
                  ZXMLItem& item) {
  ZCabinetProfile profile;
  ZCabinetModelCurves(model, profile.Tables[0], profile.Tables[1]);
  profile.Encode();
  profile.Serialize(settings, ZStoreContext{ZStoreContext::kStoring, &item});
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ZException(ZString(), ZString::FromUtf8("Cannot read " + path + "."), 0);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush())
      throw ZException(ZString(), ZString::FromUtf8("Cannot write " + temporary + "."), 0);
  }
  std::filesystem::rename(temporary, path);
}

// The rack's text with the lines inside its one "Profile" element replaced by the profiles.
std::string WithProfiles(const std::string& rack) {
  const size_t open = rack.find("<Profile>");
  const size_t close = rack.find("</Profile>");
  if (open == std::string::npos || close == std::string::npos || close < open ||
      rack.find("<Profile>", open + 1) != std::string::npos)
    throw ZException(ZString(), ZString("The rack needs exactly one <Profile> element."), 0);
  const size_t lineStart = rack.rfind('\n', open) + 1;
  const std::string indent = rack.substr(lineStart, open - lineStart) + "  ";
  const size_t bodyStart = rack.find('\n', open) + 1;
  const size_t bodyEnd = rack.rfind('\n', close) + 1;
  std::string body;
  const ZCabinetProfileSettings settings;
  size_t slot = 0;
  for (const ZCabinetModel& model : ZProductCabinetModels()) {
    ZXMLItem item(SlotName(slot));
    BuildProfile(model, settings, item);
    body += indent + "<!-- " + model.name + " -->\n";
    body += indent + "<" + item.GetName().ToUtf8() + " log=\"1\">" +
            item.GetValue().ToString().ToUtf8() + "</" + item.GetName().ToUtf8() + ">\n";
    ++slot;
  }
  return rack.substr(0, bodyStart) + body + rack.substr(bodyEnd);
}

// The "Profile" element of the rack's module named "Cabinet", or null.
ZXMLItem* CabinetProfiles(const ZXMLItem& item) {
  static const ZXMLKey kName("Name");
  if (item.GetName().ToUtf8() == "Plugin" &&
      item.GetAttributeText(kName, ZString()).ToUtf8() == "Cabinet") {
    const ZXMLItem* settings = item.FindSubItem(ZString("PluginSettings"));
    return settings != nullptr ? settings->FindSubItem(ZString("Profile")) : nullptr;
  }
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling())
    if (ZXMLItem* found = CabinetProfiles(*sub)) return found;
  return nullptr;
}

bool SameCurves(const ZCabinetProfile& stored, const ZCabinetProfile& built) {
  for (int32_t t = 0; t < 2; ++t)
    for (int32_t i = 0; i < ZCabinetProfile::kTableSize; ++i) {
      const float a = stored.Tables[t][i];
      const float b = built.Tables[t][i];
      if (t == 0 && a < kQuietDb && b < kQuietDb) continue;
      if (!(std::fabs(a - b) <= kToleranceDb)) return false;
    }
  return true;
}

// The slots whose stored profile is not the model's, or every slot when there is no element.
std::vector<std::string> DifferingSlots(const std::string& path) {
  ZXMLItem rack;
  rack.LoadFromFile(ZString::FromUtf8(path));
  const ZXMLItem* profiles = CabinetProfiles(rack);
  const ZCabinetProfileSettings settings;
  std::vector<std::string> differing;
  size_t slot = 0;
  for (const ZCabinetModel& model : ZProductCabinetModels()) {
    ZXMLItem item(SlotName(slot));
    BuildProfile(model, settings, item);
    ZCabinetProfile built;
    built.Serialize(settings, ZStoreContext{0, &item});
    ZXMLItem* stored = profiles != nullptr ? profiles->FindSubItem(SlotName(slot)) : nullptr;
    ZCabinetProfile read;
    if (stored != nullptr) read.Serialize(settings, ZStoreContext{0, stored});
    if (stored == nullptr || !SameCurves(read, built))
      differing.push_back(SlotName(slot).ToUtf8() + " (" + model.name + ")");
    ++slot;
  }
  return differing;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool check = arguments.size() == 2 && arguments[0] == "--check";
  if (!(arguments.size() == 1 && arguments[0][0] != '-') && !check) {
    std::fprintf(stderr, "usage: lowdrift-cabinet-profiles [--check] RACK.xml\n");
    return kRefused;
  }
  const std::string& path = arguments.back();
  try {
    if (!check) {
      WriteText(path, WithProfiles(ReadText(path)));
      return kDone;
    }
    const std::vector<std::string> differing = DifferingSlots(path);
    for (const std::string& slot : differing)
      std::fprintf(stderr,
                   "%s: profile %s is not the model's; rebuild it with "
                   "lowdrift-cabinet-profiles %s\n",
                   path.c_str(), slot.c_str(), path.c_str());
    return differing.empty() ? kDone : kDiffers;
  } catch (const ZException& error) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.GetMessage().ToUtf8().c_str());
    return kRefused;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.what());
    return kRefused;
  }
}
