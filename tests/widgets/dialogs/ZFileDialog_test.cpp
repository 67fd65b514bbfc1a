#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZPath.h"
#include "io/ZXMLItem.h"
#include "io/audio/ZSampleBuffer.h"
#include "tests/io/audio/AudioFixtures.h"
#include "tests/widgets/files/ZFileWidgetsFixture.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/dialogs/ZFileDialog.h"
#include "widgets/dialogs/ZFileDialogs.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/files/ZFileSelector.h"
#include "widgets/menus/ZMenu.h"

namespace {

class ZFileDialogTest : public ZFileWidgetsTest {
 protected:
  void SetUp() override {
    ZFileWidgetsTest::SetUp();
    for (const char* name : {"Preset.XML", "b.xml", "c.txt", "Sub/d.xml"}) folder.Put(name, "x");
  }
  std::unique_ptr<ZFileDialog> Make(uint32_t save, const ZFileTypeList* filters,
                                    const char* name = "Test") {
    return std::make_unique<ZFileDialog>(*main, ZString::FromUtf8(name), save, ZString("Files"),
                                         filters, folder.Path(), ZFileSelector::kDescribedOptions);
  }
  static void Select(ZFileDialog& dialog, const char* name) {
    ZFileListBox& list = *dialog.selector->fileList;
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetEntry(i)->name.ToUtf8() == name) list.SetSelection(i, false);
    dialog.OnFileSelected(nullptr);
  }
  // Ok's handler at once: a plain button's click would reach it on a later tick.
  static void PressOk(ZControl& window) { dynamic_cast<ZFileDialog&>(window).OnOk(nullptr); }
  static void PressCancel(ZControl& window) {
    dynamic_cast<ZFileDialog&>(window).cancelButton->Click({});
  }
  static Step TypeName(const char* text) {
    return [text](ZControl& window) {
      auto& dialog = dynamic_cast<ZFileDialog&>(window);
      dialog.nameField->SetText(ZString::FromUtf8(text));
      dialog.OnOk(nullptr);
    };
  }
  static std::unique_ptr<ZFileTypeList> Filters(std::vector<std::pair<const char*, const char*>> entries) {
    auto list = std::make_unique<ZFileTypeList>();
    for (const auto& [name, extensions] : entries)
      list->Add(ZString::FromUtf8(name), ZString::FromUtf8(extensions));
    return list;
  }
};

TEST_F(ZFileDialogTest, IsAnOwnedTaskbarWindowNamedAfterItsUse) {
  const size_t windowsBefore = fake.OwnWindowCount();
  {
    auto dialog = Make(0, nullptr, "LoadAudio");
    EXPECT_EQ(dialog->id.ToUtf8(), "File_LoadAudio");
    EXPECT_EQ(dialog->ownerWindow, main);
    EXPECT_TRUE(dialog->IsTopLevel());
    EXPECT_TRUE(fake.Get(Handle(*dialog)).spec.showInTaskbar);
    EXPECT_EQ(fake.Get(Handle(*dialog)).title, "Files");
    EXPECT_EQ(dialog->primaryChild, dialog->selector);
    EXPECT_EQ(dialog->nameField, nullptr);
    EXPECT_NE(dialog->locateButton, nullptr);
    EXPECT_EQ(fake.OwnWindowCount(), windowsBefore + 1);
  }
  EXPECT_EQ(fake.OwnWindowCount(), windowsBefore);
  ZFileDialog root(*module->RootControl(), ZString("SaveSettings"), 1, ZString("Save"), nullptr,
                   folder.Path(), ZFileDialog::kNoPathField);
  EXPECT_EQ(root.ownerWindow, nullptr);
  EXPECT_EQ(root.locateButton, nullptr);
  EXPECT_FALSE(root.pathField->HasFlag(ZControlFlag::Visible));
}

TEST_F(ZFileDialogTest, SaveNamesTakeTheSingleExtensionOnce) {
  const auto xml = Filters({{"Presets", "xml"}});
  const auto several = Filters({{"Texts", "xml;txt"}});
  const struct {
    const ZFileTypeList* filters;
    const char* typed;
    const char* returned;
  } cases[] = {{xml.get(), "name", "name.xml"},     {xml.get(), "name.xml", "name.xml"},
               {xml.get(), "Name.XML", "Name.XML"}, {xml.get(), "name.xml.bak", "name.xml.bak.xml"},
               {several.get(), "name", "name"},     {nullptr, "name", "name"}};
  for (const auto& c : cases) {
    auto dialog = Make(1, c.filters);
    dialog->nameField->SetText(ZString::FromUtf8(c.typed));
    EXPECT_EQ(dialog->GetFileName().ToUtf8(), c.returned) << c.typed;
  }
  // A listed file fills the field without the extension the name gets back.
  auto dialog = Make(1, xml.get());
  Select(*dialog, "Preset.XML");
  EXPECT_EQ(dialog->nameField->GetText().ToUtf8(), "Preset");
  EXPECT_EQ(dialog->GetFileName().ToUtf8(), "Preset.xml");
  EXPECT_EQ(ZFileDialog::RemoveExtension(ZString("a.b.c")).ToUtf8(), "a.b");
  EXPECT_EQ(ZFileDialog::RemoveExtension(ZString("plain")).ToUtf8(), "plain");
}

TEST_F(ZFileDialogTest, OpenModeAcceptsOnlyAFile) {
  folder.MakeFolder("Empty");
  auto dialog = Make(0, nullptr, "OpenMode");
  // Explicit, so that a state saved by an earlier window does not move it.
  dialog->SetPath(ZString("Empty"), true);
  EXPECT_EQ(dialog->GetFileName().ToUtf8(), "");
  // Ok with the folder alone: the message, and the window stays; then a file ends it.
  Script({PressOk, Answer(0), [](ZControl& window) {
            auto& d = dynamic_cast<ZFileDialog&>(window);
            d.SetPath(ZString(), false);
            Select(d, "c.txt");
            d.OnOk(nullptr);
          }});
  EXPECT_EQ(dialog->ShowModal(), 1);
  EXPECT_EQ(messages, (std::vector<std::string>{"You have to select a file."}));
  EXPECT_EQ(CombinePath(dialog->GetFolder(), dialog->GetFileName()), folder.Path("c.txt"));

  // A double-click on a file accepts at once.
  Script({[](ZControl& window) {
    auto& d = dynamic_cast<ZFileDialog&>(window);
    Select(d, "b.xml");
    d.OnFileActivated(nullptr);
  }});
  EXPECT_EQ(dialog->ShowModal(), 1);
  EXPECT_EQ(dialog->GetFileName().ToUtf8(), "b.xml");
}

TEST_F(ZFileDialogTest, PathsOutsideTheTreeAreIgnored) {
  auto dialog = Make(0, nullptr);
  dialog->SetPath(ZString("Sub"), false);
  EXPECT_EQ(dialog->pathField->GetText().ToUtf8(), "Sub");
  EXPECT_EQ(dialog->GetFolder(), folder.Path("Sub"));
  dialog->pathField->SetText(ZString::FromUtf8(folder.Native("Nowhere")));
  dialog->OnPathEntered(nullptr);
  EXPECT_EQ(dialog->GetFolder(), folder.Path("Sub"));
  dialog->pathField->SetText(folder.Path());
  dialog->OnPathEntered(nullptr);
  EXPECT_EQ(dialog->GetFolder(), folder.Path());
  EXPECT_EQ(dialog->pathField->GetText().ToUtf8(), "");
}

TEST_F(ZFileDialogTest, OverwritingAsksWithNoAsTheDefault) {
  folder.Put("a<&b.xml", "x");
  const auto xml = Filters({{"Presets", "xml"}});
  auto dialog = Make(1, xml.get());
  Script({TypeName("a<&b"), Answer(1), TypeName("fresh")});
  EXPECT_EQ(dialog->ShowModal(), 1);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(focusOnNo, (std::vector<bool>{true}));
  EXPECT_EQ(dialog->GetFileName().ToUtf8(), "fresh.xml");
  // The path is text inside the markup.
  EXPECT_EQ(ZFileDialog::OverwriteQuestion(ZString("/t/<b>&x"), false).ToUtf8(),
            "Are you sure you want to rewrite the file?<p><p singleline=1><cred>/t/&lt;b&gt;&amp;x"
            "</cred>");
  EXPECT_EQ(ZFileDialog::OverwriteQuestion(ZString("/t/x"), true).ToUtf8(),
            "Are you sure you want to rewrite selected files?");
}

TEST_F(ZFileDialogTest, TheFilterButtonAndTheSavedStateComeBack) {
  const auto one = Filters({{"Presets", "xml"}});
  EXPECT_EQ(Make(0, one.get())->filterButton, nullptr);

  const auto two = Filters({{"Presets", "xml"}, {"Texts", "txt;rtf"}, {"All", ""}});
  ZXMLItem state;
  {
    auto dialog = Make(1, two.get());
    ASSERT_NE(dialog->filterButton, nullptr);
    EXPECT_EQ(dialog->filterButton->GetCaptionRef().GetText().ToUtf8(), "Presets (xml)");
    EXPECT_EQ(dialog->GetFilterLabel(1).ToUtf8(), "Texts (rtf;txt)");
    EXPECT_EQ(dialog->GetFilterLabel(2).ToUtf8(), "All");
    Script({[](ZControl& window) {
      auto& menu = dynamic_cast<ZMenu&>(window);
      EXPECT_EQ(menu.id.ToUtf8(), "FilterMenu");
      EXPECT_EQ(menu.GetCount(), 3);
      menu.SetSelection(1, false);
      menu.ActivateCurrentItem();
    }});
    dialog->OnFilterButton(nullptr);
    EXPECT_EQ(dialog->filterIndex, 1);
    EXPECT_EQ(dialog->filterButton->GetCaptionRef().GetText().ToUtf8(), "Texts (rtf;txt)");
    EXPECT_EQ(Shown(*dialog->selector->fileList), (std::vector<std::string>{"c.txt"}));
    dialog->SetPath(ZString("Sub"), false);
    dialog->nameField->SetText(ZString("notes.txt"));
    dialog->StoreControlState(state);
  }
  EXPECT_EQ(state.GetAttributeText(ZXMLKey("filterindex"), ZString()).ToUtf8(), "1");
  EXPECT_EQ(state.GetAttributeText(ZXMLKey("Path"), ZString()).ToUtf8(), "Sub");
  EXPECT_EQ(state.GetAttributeText(ZXMLKey("FileName"), ZString()).ToUtf8(), "notes.txt");
  EXPECT_TRUE(state.FindSubItem(ZString("Selector")) != nullptr);
  EXPECT_TRUE(state.FindSubItem(ZString("Custom")) != nullptr);
  {
    auto dialog = Make(1, two.get());
    dialog->LoadControlState(state);
    EXPECT_EQ(dialog->filterIndex, 1);
    EXPECT_EQ(dialog->GetFolder(), folder.Path("Sub"));
    EXPECT_EQ(dialog->GetFileName().ToUtf8(), "notes.txt");
  }
  // A caller's explicit path wins; an index beyond a shorter list is clamped.
  const auto shorter = Filters({{"Presets", "xml"}, {"Texts", "txt"}});
  state.SetAttribute(ZXMLKey("filterindex"), ZVariant(ZString("7")));
  auto dialog = Make(1, shorter.get());
  dialog->SetPath(ZString(), true);
  dialog->LoadControlState(state);
  EXPECT_EQ(dialog->filterIndex, 1);
  EXPECT_EQ(dialog->GetFolder(), folder.Path());
}

TEST_F(ZFileDialogTest, AudioLoadsThroughTheWindowAndReportsFailures) {
  const std::string data(8, '\0');
  folder.Put("take.wav", WavFile(1, 1, 48000, 16, data));
  folder.Put("notes.wav", "this is text");
  const std::string deep = std::string(250, 'd') + "/" + std::string(250, 'e') + "/" +
                           std::string(250, 'f') + "/" + std::string(250, 'g');
  folder.Put(deep + "/long.wav", WavFile(1, 1, 48000, 16, data));
  const auto choose = [](const char* relativeFolder, const char* name) {
    return [=](ZControl& window) {
      auto& d = dynamic_cast<ZFileDialog&>(window);
      d.SetPath(ZString::FromUtf8(relativeFolder), false);
      Select(d, name);
      d.OnOk(nullptr);
    };
  };
  ZSampleBuffer buffer;
  ZString path("untouched");
  Script({PressCancel});
  EXPECT_FALSE(LoadAudioFileWithDialog(*main, buffer, ZString(), ZString(), &path, folder.Path()));
  EXPECT_EQ(path.ToUtf8(), "untouched");
  EXPECT_EQ(buffer.GetName().ToUtf8(), "");

  Script({choose("", "take.wav")});
  EXPECT_TRUE(LoadAudioFileWithDialog(*main, buffer, ZString(), ZString(), &path, folder.Path()));
  EXPECT_EQ(path, folder.Path("take.wav"));
  EXPECT_EQ(buffer.GetName(), folder.Path("take.wav"));
  EXPECT_EQ(buffer.GetLength(), 4);

  Script({choose("", "notes.wav"), Answer(0)});
  EXPECT_FALSE(LoadAudioFileWithDialog(*main, buffer, ZString(), ZString(), &path, folder.Path()));
  EXPECT_EQ(path, folder.Path("notes.wav"));
  EXPECT_EQ(messages, (std::vector<std::string>{"Error loading file \"" + folder.Native("notes.wav") + "\"."}));

  Script({choose(deep.c_str(), "long.wav")});
  EXPECT_TRUE(LoadAudioFileWithDialog(*main, buffer, ZString(), ZString(), &path, folder.Path()));
  EXPECT_GT(path.Length(), 1000);
  EXPECT_EQ(path, folder.Path(deep + "/long.wav"));
}

TEST_F(ZFileDialogTest, TheSystemDialogIsThisWindow) {
  const auto png = Filters({{"PNG files", "png"}});
  std::string title;
  Script({[&title](ZControl& window) {
    auto& d = dynamic_cast<ZFileDialog&>(window);
    title = d.titleText.ToUtf8();
    PressCancel(d);
  }});
  EXPECT_EQ(ShowSystemFileDialog(*main, true, ZString("Save screenshot"), png.get()).ToUtf8(), "");
  EXPECT_EQ(title, "Save screenshot");
  const ZString root = folder.Path();
  Script({[root](ZControl& window) {
    auto& d = dynamic_cast<ZFileDialog&>(window);
    d.selector->SetRootPath(root, false);
    d.nameField->SetText(ZString("shot"));
    d.OnOk(nullptr);
  }});
  EXPECT_EQ(ShowSystemFileDialog(*main, true, ZString("Save screenshot"), png.get()),
            folder.Path("shot.png"));
}

TEST_F(ZFileDialogTest, AnyFileNameIsChosenAndReturnedUnchanged) {
  const std::vector<std::string> names = {"a<b>&c.xml", "line\nbreak.xml", std::string(255, 'n'),
                                          "bad\xff\xfe.xml"};
  for (const std::string& name : names) folder.Put("Odd/" + name, "x");
  for (uint32_t save : {0u, 1u}) {
    auto dialog = Make(save, nullptr);
    dialog->SetPath(ZString("Odd"), true);
    ASSERT_EQ(dialog->selector->fileList->GetCount(), static_cast<int32_t>(names.size()));
    for (const std::string& name : names) {
      Select(*dialog, detail::FromSystemPath(name).ToUtf8().c_str());
      EXPECT_EQ(detail::SystemPath(CombinePath(dialog->GetFolder(), dialog->GetFileName())),
                folder.Native("Odd/" + name))
          << save;
    }
  }
  const std::string question = ZFileDialog::OverwriteQuestion(folder.Path("Odd/a<b>&c.xml"), false).ToUtf8();
  EXPECT_EQ(question.find("<b>"), std::string::npos);
}

TEST(ZFileDialogsTest, TheSystemFilterTextListsNamesAndPatterns) {
  ZFileTypeList png;
  png.Add(ZString("PNG files"), ZString("png"));
  png.Add(ZString("Any"), ZString());
  EXPECT_EQ(BuildSystemFilterText(&png), std::u16string(u"PNG files\0*.png\0Any\0\0", 21));
  EXPECT_EQ(BuildSystemFilterText(nullptr), std::u16string(u"All files\0*.*\0\0", 15));
  const std::u16string audio = BuildSystemFilterText(&ZFileTypeList::GetAudioFiles());
  EXPECT_EQ(audio.substr(0, 12), std::u16string(u"Audio files\0", 12));
  size_t patterns = 0;
  for (size_t at = audio.find(u"*."); at != std::u16string::npos; at = audio.find(u"*.", at + 1))
    ++patterns;
  EXPECT_EQ(patterns, 7u);
}

}  // namespace
