#include "io/ZFileTypeList.h"

#include <gtest/gtest.h>

namespace {

TEST(ZFileTypeList, EntriesKeepTheirExtensionsSortedInTheFoldedOrder) {
  const ZFileTypeEntry entry("Mixed", "b;A;c;");
  const ZStringArray& extensions = entry.GetExtensions();
  ASSERT_EQ(extensions.Count(), 3);
  EXPECT_EQ(extensions[0], ZString("A"));
  EXPECT_EQ(extensions[1], ZString("b"));
  EXPECT_EQ(extensions[2], ZString("c"));
  EXPECT_EQ(entry.GetName(), ZString("Mixed"));
  EXPECT_EQ(ZFileTypeEntry("Any", "").GetExtensions().Count(), 0);
}

TEST(ZFileTypeList, AcceptsPathsWhoseExtensionBelongsToAnEntry) {
  ZFileTypeList presets;
  presets.Add("Preset files", "preset;presetbackup");
  presets.Add("Old presets", "fxp");
  struct Case {
    ZString path;
    bool accepted;
  };
  const Case cases[] = {
      {"/p/Lead.preset", true},
      {"/p/LEAD.PRESET", true},
      {u"/p/lead.prÉset", true},  // accents fold
      {"/p/all.presetbackup", true},
      {"/p/old.fxp", true},
      {"/p/notes.txt", false},
      {"/p/preset", false},
      {"/p.preset/lead", false},  // the last dot lies in a folder name
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(presets.Accepts(c.path), c.accepted) << c.path.ToUtf8();
    EXPECT_EQ(presets.Matches(c.path), c.accepted) << c.path.ToUtf8();
  }
}

TEST(ZFileTypeList, AnEntryWithoutExtensionsAcceptsEveryPath) {
  ZFileTypeList list;
  list.Add("Images", "png");
  EXPECT_FALSE(list.Accepts("/p.d/readme"));
  list.Add("All files", "");
  EXPECT_TRUE(list.Accepts("/p.d/readme"));
  EXPECT_TRUE(list.Accepts("/p/x.wav"));
}

TEST(ZFileTypeList, ClearingDestroysOrForgetsTheEntries) {
  ZFileTypeList list;
  list.Add("a", "a");
  list.Add("b", "b");
  list.Add("c", "");
  list.Clear(false, false);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Accepts("/x.a"));
  list.Add("d", "d");
  EXPECT_TRUE(list.Accepts("/x.d"));
  list.Clear(false, true);
  EXPECT_EQ(list.Count(), 0);
}

TEST(ZFileTypeList, TheLibraryListsNameTheirKinds) {
  struct Case {
    const ZFileTypeList& list;
    const char* name;
    ZString accepted;
    ZString refused;
  };
  const Case cases[] = {
      {ZFileTypeList::GetAudioFiles(), "Audio files", "/s/kick.RF64", "/s/kick.png"},
      {ZFileTypeList::GetAudioFiles(), "Audio files", "/s/loop.flac", "/s/loop.ogg"},
      {ZFileTypeList::GetImageFiles(), "Image files", "/i/knob.tga", "/i/knob.wav"},
      {ZFileTypeList::GetImageFiles(), "Image files", "/i/skin.zimg", "/i/skin.gif"},
      {ZFileTypeList::GetTextFiles(), "Text files", "/t/manual.pdf", "/t/manual.html"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.list.Count(), 1);
    EXPECT_EQ(c.list[0].GetName(), ZString::FromCString(c.name));
    EXPECT_TRUE(c.list.Accepts(c.accepted)) << c.accepted.ToUtf8();
    EXPECT_FALSE(c.list.Accepts(c.refused)) << c.refused.ToUtf8();
  }
  EXPECT_TRUE(ZFileTypeList::GetAudioFiles().Matches("/music/Song.WAV"));
  for (const ZFileTypeList* list : {&ZFileTypeList::GetAudioFiles(), &ZFileTypeList::GetImageFiles(),
                                    &ZFileTypeList::GetTextFiles()}) {
    EXPECT_FALSE(list->Matches("/backup/archive.tar"));
    EXPECT_FALSE(list->Matches("/music/wav."));
  }
  EXPECT_EQ(ZFileTypeList::GetAudioFiles()[0].GetExtensions().Count(), 7);
  EXPECT_EQ(ZFileTypeList::GetImageFiles()[0].GetExtensions().Count(), 5);
  EXPECT_EQ(ZFileTypeList::GetTextFiles()[0].GetExtensions().Count(), 4);
}

}  // namespace
