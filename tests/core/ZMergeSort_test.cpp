#include "core/ZMergeSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Keyed {
  int key;
  int order;  // position before sorting, to see stability
};

TEST(ZMergeSort, DoublesAscendWithCloseValuesKeptInOrder) {
  std::vector<double> v = {3, 1, 2};
  ZSortDoubles(v.data(), 3);
  EXPECT_EQ(v, (std::vector<double>{1, 2, 3}));

  std::vector<double> close = {1.00000000001, 1.0};
  ZSortDoubles(close.data(), 2);
  EXPECT_EQ(close[0], 1.00000000001);
  EXPECT_EQ(close[1], 1.0);
}

TEST(ZMergeSort, IsStableAndMatchesStableSortAcrossScratchKinds) {
  const unsigned seed = 1234;
  std::mt19937 random(seed);
  // Sizes around the stack tiers and the heap threshold of 8-byte elements.
  for (int32_t n : {0, 1, 2, 3, 17, 511, 512, 513, 25599, 25600, 30001}) {
    std::vector<Keyed> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) v[i] = {static_cast<int>(random() % 97), i};
    std::vector<Keyed> expected = v;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    ZMergeSort(v.data(), n, [](const Keyed& l, const Keyed& r) { return l.key > r.key; });
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(v[i].key, expected[i].key) << "seed " << seed << " n " << n << " at " << i;
      ASSERT_EQ(v[i].order, expected[i].order) << "seed " << seed << " n " << n << " at " << i;
    }
  }
  EXPECT_FALSE(ZMergeSortUsesHeap(25599, sizeof(double)));
  EXPECT_TRUE(ZMergeSortUsesHeap(25600, sizeof(double)));
}

TEST(ZSortedInsertIndex, NewTicksGoBeforeEqualOnesInShortAndLongLists) {
  const std::vector<double> three = {0.2, 0.5, 0.8};
  auto at3 = [&three](int32_t i) { return three[static_cast<size_t>(i)]; };
  EXPECT_EQ(ZSortedInsertIndex(3, at3, 0.5), 1);
  EXPECT_EQ(ZSortedInsertIndex(3, at3, 0.1), 0);
  EXPECT_EQ(ZSortedInsertIndex(3, at3, 0.9), 3);
  EXPECT_EQ(ZSortedInsertIndex(0, at3, 0.9), 0);

  std::vector<double> many;
  for (int i = 0; i < 20; ++i) many.push_back(i * 0.1);
  auto at = [&many](int32_t i) { return many[static_cast<size_t>(i)]; };
  const int32_t n = static_cast<int32_t>(many.size());
  EXPECT_EQ(ZSortedInsertIndex(n, at, 0.5), 5);
  EXPECT_EQ(ZSortedInsertIndex(n, at, 0.55), 6);
  EXPECT_EQ(ZSortedInsertIndex(n, at, -1.0), 0);
  EXPECT_EQ(ZSortedInsertIndex(n, at, 1.9), n) << "equal to the last: appended";
  EXPECT_EQ(ZSortedInsertIndex(n, at, 5.0), n);
}

struct Node {
  Node* previous = nullptr;
  Node* next = nullptr;
  std::string name;
};

std::string Walk(Node* head, Node* tail) {
  std::string forward, backward;
  for (Node* n = head; n != nullptr; n = n->next) forward += n->name + " ";
  for (Node* n = tail; n != nullptr; n = n->previous) backward = n->name + " " + backward;
  EXPECT_EQ(forward, backward) << "links disagree";
  return forward;
}

TEST(ZBubbleSortList, SortsLinkedListsStablyAndFixesTheEnds) {
  const struct {
    std::vector<std::string> in;
    std::string out;
  } cases[] = {
      {{}, ""},
      {{"a"}, "a "},
      {{"b", "a"}, "a b "},
      {{"d", "c", "b", "a"}, "a b c d "},
      {{"b1", "a", "b2", "a2", "c"}, "a a2 b1 b2 c "},
  };
  for (const auto& c : cases) {
    std::vector<Node> nodes(c.in.size());
    Node* head = nullptr;
    Node* tail = nullptr;
    for (size_t i = 0; i < nodes.size(); ++i) {
      nodes[i].name = c.in[i];
      nodes[i].previous = tail;
      if (tail != nullptr) tail->next = &nodes[i]; else head = &nodes[i];
      tail = &nodes[i];
    }
    // Compares the first letter only, so "b1" and "b2" tie.
    ZBubbleSortList<&Node::previous, &Node::next>(head, tail, [](const Node& a, const Node& b) { return a.name[0] > b.name[0]; });
    EXPECT_EQ(Walk(head, tail), c.out);
  }
}

}  // namespace
