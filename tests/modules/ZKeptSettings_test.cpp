// Settings that their owners keep for later hand them back as loaded, and forget them when a
// loaded document lacks them.

#include "values/ZKeptSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZADSR.h"
#include "modulation/ZSignalGenerator.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZSurgePress.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"

namespace {

using StoreFunction = std::function<void(ZStoreContext)>;

struct KeptCase {
  const char* owner;
  std::vector<const char*> subItems;
  std::vector<const char*> attributes;
};

std::string Stored(const StoreFunction& store) {
  ZXMLItem item(ZString("Owner"));
  store(ZStoreContext{ZStoreContext::kStoring, &item});
  return storetest::ToText(item);
}

void Load(const StoreFunction& store, ZXMLItem& item) { store(ZStoreContext{0, &item}); }

// A document as the owner writes it, plus the kept settings with content of their own.
void AddKept(ZXMLItem& item, const KeptCase& c) {
  for (const char* name : c.subItems) {
    ZXMLItem* sub = item.AddSubItem(ZString::FromCString(name));
    sub->SetAttribute(ZXMLKey("MinX"), ZVariant(0.25));
    sub->SetAttribute(ZXMLKey("LY"), ZVariant(static_cast<int8_t>(1)));
    sub->AddSubItem(ZString("Guide"))->SetAttribute(ZXMLKey("Mode"), ZVariant(ZString("Bars")));
  }
  for (const char* key : c.attributes)
    item.SetAttribute(ZXMLKey(ZString::FromCString(key)), ZVariant(ZString("{7F3A} Warm")));
}

void ExpectKept(const ZXMLItem& reference, const ZXMLItem& stored, const KeptCase& c) {
  for (const char* name : c.subItems) {
    const ZXMLItem* expected = reference.FindSubItem(ZString::FromCString(name));
    const ZXMLItem* found = stored.FindSubItem(ZString::FromCString(name));
    ASSERT_NE(found, nullptr) << c.owner << " " << name;
    EXPECT_EQ(storetest::ToText(*found), storetest::ToText(*expected)) << c.owner << " " << name;
  }
  for (const char* key : c.attributes) {
    EXPECT_EQ(stored.GetAttributeText(ZXMLKey(ZString::FromCString(key)), ZString()).ToUtf8(),
              "{7F3A} Warm")
        << c.owner << " " << key;
  }
}

void CheckOwner(const KeptCase& c, const StoreFunction& store) {
  const std::string plain = Stored(store);
  ZXMLItem withKept(ZString("Owner"));
  store(ZStoreContext{ZStoreContext::kStoring, &withKept});
  AddKept(withKept, c);

  Load(store, withKept);
  ZXMLItem first(ZString("Owner"));
  store(ZStoreContext{ZStoreContext::kStoring, &first});
  ExpectKept(withKept, first, c);

  // The owner's own document comes back byte for byte.
  Load(store, first);
  EXPECT_EQ(Stored(store), storetest::ToText(first)) << c.owner;

  // A document without them leaves them out.
  ZXMLItem without(ZString("Owner"));
  store(ZStoreContext{ZStoreContext::kStoring, &without});
  for (const char* name : c.subItems) without.RemoveSubItems(ZString::FromCString(name));
  for (const char* key : c.attributes) without.RemoveAttribute(ZXMLKey(ZString::FromCString(key)));
  const std::string sparse = storetest::ToText(without);
  Load(store, without);
  EXPECT_EQ(Stored(store), sparse) << c.owner;
  EXPECT_EQ(Stored(store), plain) << c.owner;
}

TEST(ZKeptSettings, OwnersHandBackWhatTheyDoNotReadAndDropWhatALaterDocumentLacks) {
  ZDynamics dynamics{containertest::Context("Dynamics")};
  dynamics.Initialize();
  CheckOwner({"dynamics", {"Zoom"}, {}},
             [&](ZStoreContext context) { dynamics.StoreSettings(context); });
  dynamics.Uninitialize();

  ZSurgePress press{containertest::Context("SurgePress")};
  press.Initialize();
  CheckOwner({"compressor", {"ZDynamicsMeters2", "Analyzer"}, {}},
             [&](ZStoreContext context) { press.Store(context); });
  press.ProductMode = true;
  CheckOwner({"compressor in the product", {"ZDynamicsMeters2"}, {}},
             [&](ZStoreContext context) { press.Store(context); });
  press.Uninitialize();

  ZADSR adsr;
  CheckOwner({"ADSR", {}, {"CurrentPresetID"}},
             [&](ZStoreContext context) { adsr.Store(context); });
  ZSignalGenerator generator;
  CheckOwner({"generator", {}, {"CurrentPresetID"}},
             [&](ZStoreContext context) { generator.Store(context); });
}

}  // namespace
