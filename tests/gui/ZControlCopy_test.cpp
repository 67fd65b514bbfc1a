#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/layouts/ZGridLayout.h"

namespace {

// A parent with named children, the last two placed by a grid.
std::unique_ptr<ZControl> MakeCopySource(int32_t childCount) {
  auto source = std::make_unique<ZControl>(nullptr, ZString("source"));
  auto* grid = new ZGridLayout(*source, 2);
  grid->layoutSpace = 3;
  for (int32_t i = 0; i < childCount; ++i) {
    auto* child = new ZControl(source.get(), ZString::FromCString(std::to_string(i).c_str()));
    child->sortKey = static_cast<int8_t>(10 - i);
    new ZControl(child, ZString("inner"));
    if (i >= childCount - 2) grid->Attach(*child);
  }
  return source;
}

TEST(ZControlCopy, TheCopyOwnsCopiesOfTheChildrenWithTheListCapacityOfTheCount) {
  struct Case {
    int32_t children;
    size_t capacity;
  };
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 4}, Case{5, 8}}) {
    for (const bool sourceGoesFirst : {true, false}) {
      auto source = MakeCopySource(c.children);
      source->minimalSize = {40, 20};
      source->helpText = ZString("help");
      auto copy = std::make_unique<ZControl>(*source, nullptr);
      EXPECT_EQ(copy->children.size(), source->children.size());
      EXPECT_EQ(copy->children.capacity(), c.capacity);
      for (size_t i = 0; i < copy->children.size(); ++i) {
        ZControl* child = copy->children[i];
        EXPECT_NE(child, source->children[i]);
        EXPECT_EQ(child->parent, copy.get());
        EXPECT_EQ(child->id.ToUtf8(), source->children[i]->id.ToUtf8());
        EXPECT_EQ(child->sortKey, source->children[i]->sortKey);
        ASSERT_EQ(child->children.size(), 1u);
        EXPECT_EQ(child->children[0]->parent, child);
      }
      EXPECT_EQ(copy->minimalSize, (ZPoint{40, 20}));
      EXPECT_EQ(copy->helpText.ToUtf8(), "help");
      // Destroyed in either order, each tree goes whole (the sanitizer sees double deletions).
      if (sourceGoesFirst) source.reset();
      copy.reset();
    }
  }
}

TEST(ZControlCopy, LayoutsBecomeBaseLayoutsOverTheCopiedChildren) {
  auto source = MakeCopySource(3);
  source->SetPrimaryChild(source->children[0]);
  source->extensions.Add(0x41424344, ZControlExtensions::kPlain, 7);
  bool external = true;
  auto own = std::make_unique<ZToolButton>(ZString("own"), ZCaptionRef(), true, nullptr);
  own->checked.Set(true);
  source->AddSubObject(std::move(own));
  source->AddSubObject(std::make_unique<ZToolButton>(ZString("bound"), ZCaptionRef(), true,
                                                     &external));
  ZControl copy(*source, nullptr);
  // Tool buttons: the own flag is the copy's own, the bound one stays bound.
  ASSERT_EQ(copy.subObjects.size(), 2u);
  EXPECT_EQ(copy.subObjects[0]->owner, &copy);
  EXPECT_EQ(copy.subObjects[0]->name.ToUtf8(), "own");
  copy.subObjects[0]->checked.Set(false);
  EXPECT_TRUE(source->subObjects[0]->checked.Get());
  EXPECT_EQ(copy.subObjects[1]->checked.InUse(), &external);
  ASSERT_EQ(copy.layouts.size(), 1u);
  const ZLayout& layout = *copy.layouts[0];
  EXPECT_EQ(typeid(layout), typeid(ZLayout));
  EXPECT_EQ(layout.layoutSpace, 3);
  ASSERT_EQ(layout.Controls().size(), 2u);
  EXPECT_EQ(layout.Controls()[0], copy.children[1]);
  EXPECT_EQ(layout.Controls()[1], copy.children[2]);
  EXPECT_EQ(copy.children[1]->placingLayout, copy.layouts[0].get());
  EXPECT_TRUE(copy.children[1]->HasFlag(ZControlFlag::ManagedPosition));
  EXPECT_EQ(copy.primaryChild, copy.children[0]);
  EXPECT_EQ(copy.extensions.GetValue(0x41424344, 0), 7u);
  // Changes to the copy's children leave the source's alone.
  copy.SortChildren();
  EXPECT_EQ(copy.children[0]->id.ToUtf8(), "2");
  EXPECT_EQ(source->children[0]->id.ToUtf8(), "0");
}

TEST(ZControlCopy, ACopyUnderAParentIsItsChildAndStartsWithoutListeners) {
  ZControl holder(nullptr, ZString("holder"));
  ZControl source(&holder, ZString("source"));
  source.ownCollapsedState.collapsed = 1;
  struct Listener : ZEventLinks {
    void OnChange(ZControlEventPayload*) { ++heard; }
    int heard = 0;
  } listener;
  source.changeEvents[0].AddListener(&listener, &Listener::OnChange);
  ZControl* copy = new ZControl(source, &holder);
  EXPECT_EQ(holder.children.back(), copy);
  EXPECT_EQ(copy->window, &holder);
  EXPECT_TRUE(copy->IsCollapsed());
  EXPECT_EQ(copy->ownCollapsedState.active, &copy->ownCollapsedState);
  EXPECT_EQ(copy->changeEvents[0].ListenerCount(), 0);
  copy->ExecuteOnChange();
  EXPECT_EQ(listener.heard, 0);
}

TEST(ZControlCopy, AChildOfADerivedClassThatCannotCopyItselfFailsTheCopyAndLeavesNothing) {
  struct Derived : ZControl {
    using ZControl::ZControl;
  };
  ZControl holder(nullptr, ZString("holder"));
  ZControl source(nullptr, ZString("source"));
  new ZControl(&source, ZString("plain"));
  new Derived(&source, ZString("derived"));
  EXPECT_THROW(ZControl(source, &holder), ZException);
  EXPECT_TRUE(holder.children.empty());
  EXPECT_EQ(source.children.size(), 2u);
}

}  // namespace
