// The host state's frame: the root name, the byte forms it reads and writes, and what a bad
// block does to the plug-in (nothing).

#include "plugin/base/ZHostState.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "platform/WarningBox.h"

namespace {

// A plug-in stand-in: a few numbers stored as attributes; a load that meets "Fail" throws after
// it has changed the first number, as a store that gives up part-way does.
struct FakeState {
  std::vector<double> values{0.25, 0.5, 0.75};
  ZString lastRootName;

  void Store(ZStoreContext& context) {
    ZXMLItem& item = *context.item;
    lastRootName = item.GetName();
    for (size_t i = 0; i < values.size(); ++i) {
      const ZXMLKey key(ZString::FromInteger(static_cast<int64_t>(i), 10, 0, u' '));
      if (context.IsStoring()) {
        item.SetAttribute(key, ZVariant(values[i]));
      } else {
        values[i] = item.GetRequiredAttribute(key).GetDouble();
        if (item.HasAttribute(ZXMLKey("Fail")))
          throw ZException(ZString(), ZString("Unknown module."), 0);
        if (item.HasAttribute(ZXMLKey("Crash"))) throw std::runtime_error("crash");
      }
    }
  }
  ZHostState::StoreFunction Function() {
    return [this](ZStoreContext& context) { Store(context); };
  }
};

class HostState : public ::testing::Test {
 protected:
  HostState() {
    previous_ = platform::SetWarningBoxPresenter(
        [this](const std::string& text) { warnings.push_back(text); });
  }
  ~HostState() override { platform::SetWarningBoxPresenter(previous_); }

  std::vector<uint8_t> Save(FakeState& state, const ZString& name) {
    ZMemoryStream stream;
    ZHostState::Save(stream, name, state.Function());
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Seek(0, 0);
    stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
  }

  std::vector<std::string> warnings;

 private:
  platform::WarningBoxPresenter previous_;
};

TEST(HostStateRootName, KeepsOnlyLettersAndDigits) {
  const struct {
    const char16_t* name;
    const char16_t* root;
  } cases[] = {
      {u"My Plug in", u"MyPluginsettings"},
      {u"Plug-in 2", u"Plugin2settings"},
      {u"Caf\u00e9\tBox", u"CafBoxsettings"},
      {u"", u"settings"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZHostState::MakeRootName(ZString(c.name)).ToUtf8(), ZString(c.root).ToUtf8());
}

TEST_F(HostState, SavedStateLoadsBackExactly) {
  FakeState source;
  source.values = {0.1, 1.0 / 3.0, 0.9};
  const std::vector<uint8_t> bytes = Save(source, ZString("My Plug in"));
  EXPECT_EQ(source.lastRootName.ToUtf8(), "MyPluginsettings");

  FakeState target;
  EXPECT_TRUE(ZHostState::Load(bytes.data(), static_cast<int64_t>(bytes.size()),
                               ZString("My Plug in"), target.Function()));
  EXPECT_EQ(target.values, source.values);
  EXPECT_EQ(target.lastRootName.ToUtf8(), "MyPluginsettings");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(HostState, XMLTextLoadsTheSameState) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Xsettings 0=\"0.125\" 1=\"0.5\" 2=\"0.875\"/>\n";
  FakeState target;
  EXPECT_TRUE(ZHostState::Load(text.data(), static_cast<int64_t>(text.size()), ZString("X"),
                               target.Function()));
  EXPECT_EQ(target.values, (std::vector<double>{0.125, 0.5, 0.875}));
}

TEST_F(HostState, BadBlocksFailWithTheMessageAndChangeNothing) {
  FakeState source;
  source.values = {0.3, 0.3, 0.3};
  std::vector<uint8_t> saved = Save(source, ZString("Box"));
  const std::vector<uint8_t> truncated(saved.begin(), saved.begin() + saved.size() / 2);
  std::vector<uint8_t> corrupt = saved;
  for (size_t i = 4; i < corrupt.size(); i += 3) corrupt[i] ^= 0x5A;
  const std::string garbage = "not a document at all";
  const std::string noElement = "<?xml version=\"1.0\"?>\n";

  const std::vector<std::pair<const void*, size_t>> blocks = {
      {truncated.data(), truncated.size()},
      {corrupt.data(), corrupt.size()},
      {garbage.data(), garbage.size()},
      {noElement.data(), noElement.size()},
      {garbage.data(), 0},
  };
  for (const auto& [data, size] : blocks) {
    warnings.clear();
    FakeState target;
    EXPECT_FALSE(ZHostState::Load(data, static_cast<int64_t>(size), ZString("Box"),
                                  target.Function()));
    EXPECT_EQ(target.values, (std::vector<double>{0.25, 0.5, 0.75}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Error loading plugin settings for Box.\n\n", 0), 0u)
        << warnings[0];
  }
}

TEST_F(HostState, AStoreThatGivesUpPartWayIsRolledBack) {
  for (const char* failure : {"Fail", "Crash"}) {
    warnings.clear();
    const std::string text = std::string("<Boxsettings 0=\"0.9\" 1=\"0.9\" 2=\"0.9\" ") + failure +
                             "=\"1\"/>";
    FakeState target;
    EXPECT_FALSE(ZHostState::Load(text.data(), static_cast<int64_t>(text.size()),
                                  ZString("Box"), target.Function()));
    EXPECT_EQ(target.values, (std::vector<double>{0.25, 0.5, 0.75})) << failure;
  }
  EXPECT_TRUE(warnings.empty());  // the unexpected failure goes to the log only
}

TEST_F(HostState, AStoreThatRestoresItselfIsNotStoredAside) {
  const std::string text = R"(<Boxsettings 0="0.9" 1="0.9" 2="0.9" Fail="1"/>)";
  FakeState target;
  int32_t stores = 0;
  const auto counted = [&](ZStoreContext& context) {
    ++stores;
    target.Store(context);
  };
  EXPECT_FALSE(ZHostState::Load(text.data(), static_cast<int64_t>(text.size()), ZString("Box"),
                                counted, true));
  // The one load, neither a copy before it nor a load of one after.
  EXPECT_EQ(stores, 1);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(HostState, AFailingSaveIsShownAndReturns) {
  ZMemoryStream stream;
  ZHostState::Save(stream, ZString("Box"), [](ZStoreContext&) {
    throw ZException(ZString(), ZString("Disk full."), 0);
  });
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Error saving plugin settings for Box.\n\nDisk full.");
  ZHostState::Save(stream, ZString("Box"), [](ZStoreContext&) { throw 42; });
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
