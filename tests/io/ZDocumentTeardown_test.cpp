#include "io/ZDocumentTeardown.h"

#include <gtest/gtest.h>

#include "core/ZObjectPool.h"
#include "io/ZXMLItem.h"

TEST(ZDocumentTeardown, HandedOverDocumentsAreFreedWholeByTheTimeTheyAreDrained) {
  // Each document's last node freed is its one attribute's: after the drain the second's heads
  // the pool's free list, the first's follows.
  ZDocumentTeardown::Document documents[2];
  ZXMLAttributeNode* nodes[2] = {};
  for (int i = 0; i < 2; ++i) {
    documents[i].reset(new ZXMLItem(ZString("Doc")));
    ZXMLItem* sub = documents[i]->AddSubItem(ZString("Sub"));
    sub->SetAttribute(ZXMLKey("Value"), ZVariant(ZString("a text longer than the inline form")));
    nodes[i] = sub->Attributes().First();
  }
  documents[0].reset();
  documents[1].reset();
  ZDocumentTeardown::Drain();
  void* first = ZNodePool::Global().Allocate();
  void* second = ZNodePool::Global().Allocate();
  EXPECT_EQ(first, nodes[1]);
  EXPECT_EQ(second, nodes[0]);
  ZNodePool::Global().Release(second);
  ZNodePool::Global().Release(first);
}
