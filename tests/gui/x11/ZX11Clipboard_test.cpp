#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "core/ZException.h"
#include "gui/ZClipboard.h"
#include "gui/ZTestWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "io/ZXMLItem.h"
#include "platform/x11/X11Peer.h"
#include "platform/x11/X11WindowServices.h"
#include "tests/gui/x11/ZX11EmbeddedTest.h"

namespace {

using platform::x11::X11Peer;
using platform::x11::X11WindowServices;

// More than one request holds: such blocks go by INCR.
constexpr size_t kOneRequest = size_t(1) << 18;

// The window system and the clipboard on one connection, another program on a second one.
class ZX11ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services = X11WindowServices::Open(nullptr);
    peer = X11Peer::Open(nullptr);
    if (services == nullptr || peer == nullptr) GTEST_SKIP() << "no X display";
    system = std::make_unique<ZWindowSystem>(*services);
    system->Initialize();
    gui = std::make_unique<ZWindows>(*system);
  }
  void TearDown() override {
    if (system != nullptr && window.NativeRecord() != nullptr) system->DestroyNativeWindow(window);
    peer.reset();
    gui.reset();
  }

  template <class Done>
  bool HandleEventsUntil(Done done) {
    return HandleX11EventsUntil(*services, *system, done);
  }
  std::string PasteThere(const char* target) {
    peer->StartPaste(target, 5000);
    bool ok = false;
    std::string bytes;
    EXPECT_TRUE(HandleEventsUntil([&] { return peer->PasteDone(ok, bytes); }));
    EXPECT_TRUE(ok);
    return bytes;
  }

  std::unique_ptr<X11WindowServices> services;
  std::unique_ptr<X11Peer> peer;
  std::unique_ptr<ZWindowSystem> system;
  std::unique_ptr<ZWindows> gui;
  ZTestWindow window;
};

TEST_F(ZX11ClipboardTest, TextCopiedHerePastesThereAndTheReverse) {
  ZClipboard::CopyText(ZString(u"Grüße \u2713\r\nline"));
  EXPECT_EQ(PasteThere("UTF8_STRING"), "Grüße ✓\r\nline");
  EXPECT_EQ(PasteThere("STRING"), "Gr\xFC\xDF" "e ?\r\nline");
  // TARGETS names itself, UTF8_STRING and STRING, as 32-bit items.
  EXPECT_EQ(PasteThere("TARGETS").size(), 3 * sizeof(long));
  // Our own contents read back without a round trip.
  EXPECT_EQ(ZClipboard::PasteText(), ZString(u"Grüße \u2713\nline"));

  ASSERT_TRUE(peer->Copy({{"UTF8_STRING", "h\xC3\xA9llo \xE2\x9C\x93\r\nx"}}));
  EXPECT_EQ(ZClipboard::PasteText(), ZString(u"héllo \u2713\nx"));
  // A program that offers only 8-bit text is read as Latin-1.
  ASSERT_TRUE(peer->Copy({{"STRING", "caf\xE9"}}));
  EXPECT_EQ(ZClipboard::PasteText(), ZString(u"café"));
}

TEST_F(ZX11ClipboardTest, AMegabyteDocumentGoesByIncrBothWays) {
  ZXMLItem doc(ZString("Preset"));
  std::mt19937 random(110);
  std::u16string text;
  for (int32_t i = 0; i < (1 << 20); ++i) text.push_back(char16_t(u'a' + random() % 26));
  text += u"Ünïcödé";
  doc.SetAttribute(ZXMLKey("Data"), ZVariant(ZString(text.c_str())));
  doc.AddSubItem(ZString("Band"))->SetAttribute(ZXMLKey("Gain"), ZVariant(int32_t(7)));
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary" : "xml");
    ZClipboard::CopyXml(doc, binary);
    const std::string there = PasteThere("UTF8_STRING");
    ASSERT_GT(there.size(), kOneRequest);
    ASSERT_TRUE(peer->Copy({{"UTF8_STRING", there}}));
    ZXMLItem pasted;
    ZClipboard::PasteXml(pasted);
    EXPECT_EQ(pasted.Compare(doc), 0);
  }
}

TEST_F(ZX11ClipboardTest, APasteFromAnOwnerThatNeverAnswersEndsAtTheTimeOut) {
  ASSERT_TRUE(peer->Copy({{"UTF8_STRING", "never"}}, false));
  services->SetSelectionTimeout(50);
  try {
    ZClipboard::PasteText();
    ADD_FAILURE() << "the paste did not fail";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8().rfind("No data present in clipboard. ", 0), 0u);
  }
}

TEST_F(ZX11ClipboardTest, AFileDropDeliversTheAbsolutePathsOfItsFileUris) {
  system->CreateNativeWindow(window, ZString("Drop"), false, {40, 40}, window.size, false);
  const platform::WindowHandle handle = system->GetNativeHandle(window);
  const auto drop = [&](const std::string& list) {
    peer->StartDrop(handle, 60, 60, list);
    bool accepted = false;
    EXPECT_TRUE(HandleEventsUntil([&] { return peer->DropDone(accepted); }));
    return accepted;
  };
  const std::string list =
      "file:///tmp/a%20b%C3%A9.txt\r\nhttp://example.com/x.wav\r\n"
      "# a comment\r\nfile://localhost/tmp/second.wav\r\n";
  // Without XdndAware the drop is refused.
  EXPECT_FALSE(drop(list));
  EXPECT_TRUE(window.dropped.empty());
  services->SetAcceptsDrops(handle, true);
  EXPECT_TRUE(drop(list));
  ASSERT_EQ(window.dropped.size(), 2u);
  EXPECT_EQ(window.dropped[0], ZString(u"/tmp/a bé.txt"));
  EXPECT_EQ(window.dropped[1], ZString("/tmp/second.wav"));
  window.dropped.clear();
  EXPECT_FALSE(drop("http://example.com/only.wav\r\n"));
  EXPECT_TRUE(window.dropped.empty());
}

}  // namespace
