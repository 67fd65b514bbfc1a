#include "core/ZSharedTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Table {
  int value = 0;
};

// A store and a count of the tables it has built.
struct Store {
  ZSharedTables<std::string, Table> tables;
  int built = 0;

  std::shared_ptr<const Table> Get(const std::string& key, int value) {
    return tables.Get(key, [&] {
      ++built;
      auto table = std::make_shared<Table>();
      table->value = value;
      return table;
    });
  }
};

}  // namespace

TEST(ZSharedTables, HoldersOfOneKeyShareOneTableUntilTheLastLetsGo) {
  Store store;
  auto first = store.Get("a", 1);
  auto second = store.Get("a", 1);
  auto other = store.Get("b", 2);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  EXPECT_EQ(other->value, 2);
  EXPECT_EQ(store.built, 2);

  // One holder left: still shared.
  first.reset();
  EXPECT_EQ(store.Get("a", 1), second);
  EXPECT_EQ(store.built, 2);
  // None left: the table went with them and the key is built afresh.
  second.reset();
  const std::weak_ptr<const Table> gone = store.Get("a", 1);
  EXPECT_EQ(store.built, 3);
  EXPECT_TRUE(gone.expired());
}

TEST(ZSharedTables, AFailedBuildKeepsNothing) {
  ZSharedTables<int, Table> tables;
  EXPECT_THROW(tables.Get(1, []() -> std::shared_ptr<Table> { throw std::runtime_error("no"); }),
               std::runtime_error);
  const auto made = tables.Get(1, [] { return std::make_shared<Table>(Table{7}); });
  EXPECT_EQ(made->value, 7);
}
