#include "io/ZSearchQuery.h"

#include <gtest/gtest.h>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

namespace {

TEST(ZSearchQuery, ParsesAlternativesOfTerms) {
  const struct {
    const char16_t* text;
    std::vector<int32_t> terms;  // per alternative
  } cases[] = {{u"drum&kick|snare", {2, 1}}, {u"a&&b", {3}}, {u"|", {}}, {u"", {}},
               {u"bass|", {1}},             {u"&", {1}}};
  for (const auto& c : cases) {
    ZSearchQuery query;
    query.Parse(ZString(c.text));
    std::vector<int32_t> terms;
    for (int32_t a = 0; a < query.GetAlternativeCount(); ++a) terms.push_back(query.GetTermCount(a));
    EXPECT_EQ(terms, c.terms) << ZString(c.text).ToUtf8();
  }
}

TEST(ZSearchQuery, ATextMatchesWhenEveryTermOfSomeAlternativeIsInIt) {
  const struct {
    const char16_t* query;
    const char16_t* text;
    bool matches;
  } cases[] = {
      {u"drum&kick|snare", u"Kick Drum 1", true},  {u"drum&kick|snare", u"Drum loop", false},
      {u"drum&kick|snare", u"SNARE", true},        {u"a&&b", u"zzz", false},
      {u"a&&b", u"b and a", true},                 {u"|", u"anything", true},
      {u"", u"anything", true},                    {u"cafe", u"Le Caf\u00E9", true},
      {u"\u0431\u0430\u0441", u"\u0431\u0430\u0441 1", true},
      {u"\u0431\u0430\u0441", u"\u4E00 10A", false},
  };
  for (const auto& c : cases) {
    ZSearchQuery query;
    query.Parse(ZString(c.query));
    EXPECT_EQ(query.Matches(ZString(c.text)), c.matches)
        << ZString(c.query).ToUtf8() << " / " << ZString(c.text).ToUtf8();
  }
  ZSearchQuery query;
  query.Parse(ZString("bass"));
  query.Clear();
  EXPECT_EQ(query.GetAlternativeCount(), 0);
  EXPECT_TRUE(query.Matches(ZString("pad")));
}

TEST(ZSearchQuery, CountsMatchingItemsAtEveryDepth) {
  ZXMLItem root(ZString("presets"));
  auto add = [](ZXMLItem* parent, const char16_t* name, const char16_t* a, const char16_t* b) {
    ZXMLItem* item = parent->AddSubItem(ZString(name));
    if (a != nullptr) item->SetAttribute(ZXMLKey("Name"), ZVariant(ZString(a)));
    if (b != nullptr) item->SetAttribute(ZXMLKey("Author"), ZVariant(ZString(b)));
    return item;
  };
  add(&root, u"Preset", u"Warm bass", u"Kim");
  ZXMLItem* folder = add(&root, u"Folder", u"bass folder", nullptr);
  add(folder, u"PRESET", u"Dark", u"bass player");
  add(folder, u"Preset", nullptr, nullptr)->AddSubItem(ZString("preset"))->SetAttribute(ZXMLKey("Name"), ZVariant(ZString("Sub bass")));

  ZSearchQuery query;
  query.Parse(ZString("bass"));
  // "Warm bass Kim", "Dark bass player", "Sub bass " match; the folder's name does not count.
  EXPECT_EQ(root.CountMatchingSubItems(ZString("preset"), ZString("Name"), ZString("Author"), query), 3);
  ZSearchQuery all;
  EXPECT_EQ(root.CountMatchingSubItems(ZString("preset"), ZString("Name"), ZString("Author"), all), 4);
}

}  // namespace
