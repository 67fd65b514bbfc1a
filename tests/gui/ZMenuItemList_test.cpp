#include "gui/ZMenuItemList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ZNamedItem : public ZMenuItemInterface {
 public:
  ZNamedItem(char name, int32_t* deleted) : name(name), deleted_(deleted) {}
  ~ZNamedItem() override {
    if (deleted_ != nullptr) ++*deleted_;
  }
  char name;

 private:
  int32_t* deleted_;
};

std::string Names(const ZMenuItemList& list) {
  std::string out;
  for (int32_t i = 0; i < list.Count(); ++i) out += static_cast<ZNamedItem*>(list.ItemAt(i))->name;
  return out;
}

TEST(ZMenuItemList, MoveClampsBothIndexes) {
  struct Case {
    int32_t from, to;
    const char* order;
  };
  const Case cases[] = {
      {5, 0, "cab"}, {0, 2, "bca"}, {-3, 1, "bac"}, {1, 1, "abc"}, {2, 99, "abc"}};
  for (const Case& c : cases) {
    ZNamedItem a('a', nullptr), b('b', nullptr), cItem('c', nullptr);
    ZMenuItemList::Items items = {&a, &b, &cItem};
    ZMenuItemList list(&items, false);
    EXPECT_TRUE(list.Move(c.from, c.to));
    EXPECT_EQ(Names(list), c.order) << c.from << " -> " << c.to;
    EXPECT_EQ(list.IndexOf(&a), static_cast<int32_t>(std::string(c.order).find('a')));
  }
  ZMenuItemList empty;
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_TRUE(empty.Move(3, 0));
  EXPECT_EQ(empty.ItemAt(0), nullptr);
  EXPECT_EQ(empty.IndexOf(nullptr), -1);
}

TEST(ZMenuItemList, AnOwningListDeletesItsItems) {
  int32_t deleted = 0;
  ZNamedItem kept('k', &deleted);
  {
    auto* items =
        new ZMenuItemList::Items{new ZNamedItem('x', &deleted), new ZNamedItem('y', &deleted)};
    ZMenuItemList owning(items, true);
    ZMenuItemList::Items borrowed = {&kept};
    ZMenuItemList forgetting(&borrowed, false);
    EXPECT_EQ(owning.IndexOf(&kept), -1);
  }
  EXPECT_EQ(deleted, 2);
}

}  // namespace
