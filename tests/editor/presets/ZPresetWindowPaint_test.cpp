#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetWindow.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/ZGoldenImage.h"
#include "tests/gui/ZRichTextStyle.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"

namespace {

class PresetWindowPaintTest : public ZFileWidgetsTest {
 protected:
  void TearDown() override {
    manager.DeletePresetsWindow();
    ZFileWidgetsTest::TearDown();
  }
  ZXMLItem database{ZString("dbpresets")};
  ZPresetManager manager;
};

ZXMLItem& Preset(ZXMLItem& parent, const char* name, bool favourite) {
  ZXMLItem* preset = parent.AddSubItem(ZString("preset"));
  preset->SetAttribute(ZXMLKey("name"), ZVariant(ZString::FromUtf8(name)));
  if (favourite) preset->SetAttribute(ZXMLKey("Favourite"), ZVariant(int8_t{1}));
  preset->AddSubItem(ZString("s"));
  return *preset;
}

// The tree's captions under a search, then the list's rows, one per line on white, with the
// bundled face at the zoom's size.
TEST_F(PresetWindowPaintTest, CaptionsAndRowsMatchTheStoredImagesAtZoomOneAndTwo) {
  ZXMLItem* bass = database.AddSubItem(ZString("Directory"));
  bass->SetAttribute(ZXMLKey("Name"), ZVariant(ZString("Bass & <Lead>")));
  Preset(*bass, "<b>x</b>", false);
  Preset(*bass, "Bass", true);
  Preset(*bass, "Bass", false);
  Preset(database, "Pad", false);
  database.SaveZBXToFile(folder.Path("db.presets"), false);
  manager.SetFolder(nullptr, ZString(), nullptr, folder.Path("db.presets"));
  ZPresetWindow& window = *ZPresetWindow::ShowPresetsWindow(manager, *main, false);
  window.SearchField()->SetText(ZString("bass"));
  window.Refresh();
  std::vector<ZCaptionRef> captions{window.RootFolder()->caption,
                                    window.RootFolder()->GetChild(0)->caption};
  window.SearchField()->SetText(ZString());
  window.Tree().SelectItem(static_cast<ZPresetFolderItem&>(*window.RootFolder()->GetChild(0)));
  window.Refresh();
  captions.push_back(window.RootFolder()->GetChild(0)->caption);
  for (int32_t i = 0; i < window.List().GetCount(); ++i)
    captions.push_back(window.List().GetItem(i)->GetCaption());
  ASSERT_EQ(captions.size(), 6u);

  for (const int32_t zoom : {1, 2}) {
    ZRichTextStyle style;
    style.zoom = zoom;
    for (size_t i = 0; i < style.fonts.size(); ++i)
      LoadBundledFace(style.fonts[i], ZRichTextStyle::kSizes[i] * zoom);
    style.icon.SetSize(ZSize{12 * zoom, 12 * zoom});
    style.icon.Fill(255);
    const int32_t width = 200 * zoom, row = 20 * zoom;
    ZBitmap painting(ZSize{width, row * static_cast<int32_t>(captions.size())});
    std::fill(painting.Pixels(), painting.Pixels() + int64_t{painting.Width()} * painting.Height(),
              0xFFFFFFFFu);
    ZDrawerToZBitmap drawer(&painting, &style);
    for (size_t i = 0; i < captions.size(); ++i) {
      const int32_t top = row * static_cast<int32_t>(i);
      ZCaption::Paint(captions[i], drawer, ZRect{2 * zoom, top, width - 1, top + row - 1}, nullptr, 255);
    }
    ExpectGoldenImage(painting, "presets-window-captions-" + std::to_string(zoom) + "x", "editor");
  }
}

}  // namespace
