#include "plugin/base/ZInternedNames.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ZDashSeparator.h"
#include "core/ZStringSet.h"

class ZInternedNames::Table {
 public:
  const char* Intern(const ZString& text);
  // prefix is narrow.
  const char* InternJoinedNarrow(const detail::ZTextRef& prefix, std::string_view separator,
                                 std::string_view name);

 private:
  // A text of units below 256 and without a zero unit is its own 8-bit copy, so the copy is the
  // key: the table keeps only where the copy lies, and one byte of its hash to skip most
  // comparisons. Other texts fold or would end early, and two of them may share a copy: they
  // are keyed by their UTF-8 form, so that unequal texts never share a pointer.
  const char* FindNarrow(const detail::ZTextRef& units, uint32_t hash) const;
  // Stores the narrow text in joined_ and indexes it.
  const char* StoreNarrow(uint32_t hash);
  void InsertNarrow(uint32_t position, uint32_t hash);

  std::mutex lock_;
  ZStringSet store_;
  // Open addressing, a power of two in size: a stored name's position in the store plus one,
  // zero when free. Tens of thousands of names: four bytes a slot, where a pointer takes eight.
  std::vector<uint32_t> narrow_;
  std::vector<uint8_t> narrowTags_;
  int32_t narrowCount_ = 0;
  std::unordered_map<std::string, const char*> wide_;
  // The narrow or joined name being looked up; kept for its room.
  std::string joined_;
};

namespace {

// Calls use with the text's units as bytes (an 8-bit constant) or as 16-bit units: the hash
// then tests the text's kind once, not at every unit.
template <class Use>
auto WithNameUnits(const detail::ZTextRef& units, Use&& use) {
  return units.kind == 0 ? use(static_cast<const unsigned char*>(units.data))
                         : use(static_cast<const char16_t*>(units.data));
}

// The units, each a byte here, eight to a word (the first the lowest byte), each word mixed in
// by a multiplication: a name of a few dozen units takes a few steps, not one per unit.
uint32_t NarrowNameHash(const detail::ZTextRef& units) {
  return WithNameUnits(units, [n = units.len](const auto* text) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    const auto word = [text](int32_t from, int32_t count) {
      uint64_t packed = 0;
      for (int32_t k = 0; k < count; ++k)
        packed |= static_cast<uint64_t>(static_cast<uint8_t>(text[from + k])) << (8 * k);
      return packed;
    };
    uint64_t hash = kMix ^ static_cast<uint64_t>(n);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      hash = (hash ^ word(i, 8)) * kMix;
      hash ^= hash >> 29;
    }
    hash = (hash ^ word(i, n - i)) * kMix;
    return static_cast<uint32_t>(hash ^ (hash >> 32));
  });
}

// The units of a narrow text as bytes, after what out holds.
void AppendNarrow(const detail::ZTextRef& units, std::string& out) {
  const size_t from = out.size();
  const auto length = static_cast<size_t>(units.len);
  out.resize(from + length);
  WithNameUnits(units, [&](const auto* text) {
    for (size_t i = 0; i < length; ++i) out[from + i] = static_cast<char>(text[i]);
  });
}

uint8_t NarrowNameTag(uint32_t hash) { return static_cast<uint8_t>(hash >> 24); }

// Units below 256 and none of them zero.
bool IsNarrow(const detail::ZTextRef& units) {
  const auto length = static_cast<size_t>(units.len);
  if (units.kind == 0) return std::memchr(units.data, 0, length) == nullptr;
  const auto* text = static_cast<const char16_t*>(units.data);
  // Units 1 to 255 only: zero wraps to the top.
  for (size_t i = 0; i < length; ++i)
    if (static_cast<char16_t>(text[i] - 1) >= 255) return false;
  return true;
}

}  // namespace

const char* ZInternedNames::Table::FindNarrow(const detail::ZTextRef& units, uint32_t hash) const {
  if (narrow_.empty()) return nullptr;
  const size_t mask = narrow_.size() - 1;
  const uint8_t tag = NarrowNameTag(hash);
  const auto length = static_cast<size_t>(units.len);
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (narrow_[i] == 0) return nullptr;
    if (narrowTags_[i] != tag) continue;
    const char* stored = store_.At(narrow_[i] - 1);
    if (strnlen(stored, length + 1) != length) continue;
    if (detail::SameText({stored, units.len, 0}, units)) return stored;
  }
}

const char* ZInternedNames::Table::StoreNarrow(uint32_t hash) {
  const uint32_t position = store_.StoreBytes(joined_);
  InsertNarrow(position, hash);
  return store_.At(position);
}

void ZInternedNames::Table::InsertNarrow(uint32_t position, uint32_t hash) {
  // Kept at most three quarters full, so that probes stay short.
  if (4 * (narrowCount_ + 1) > 3 * static_cast<int32_t>(narrow_.size())) {
    const size_t size = narrow_.empty() ? 16 : 2 * narrow_.size();
    // Both made before either is swapped in: a failed allocation leaves the table as it was.
    std::vector<uint32_t> slots(size);
    std::vector<uint8_t> tags(size);
    const std::vector<uint32_t> old = std::exchange(narrow_, std::move(slots));
    narrowTags_ = std::move(tags);
    narrowCount_ = 0;
    // A stored name is its units, so it gives its hash again.
    for (const uint32_t kept : old) {
      if (kept == 0) continue;
      const char* name = store_.At(kept - 1);
      InsertNarrow(kept - 1, NarrowNameHash({name, static_cast<int32_t>(std::strlen(name)), 0}));
    }
  }
  const size_t mask = narrow_.size() - 1;
  size_t i = hash & mask;
  while (narrow_[i] != 0) i = (i + 1) & mask;
  narrow_[i] = position + 1;
  narrowTags_[i] = NarrowNameTag(hash);
  ++narrowCount_;
}

const char* ZInternedNames::Table::Intern(const ZString& text) {
  const std::lock_guard<std::mutex> guard(lock_);
  const detail::ZTextRef units = text.Ref();
  if (IsNarrow(units)) {
    const uint32_t hash = NarrowNameHash(units);
    if (const char* found = FindNarrow(units, hash)) return found;
    joined_.clear();
    AppendNarrow(units, joined_);
    return StoreNarrow(hash);
  }
  std::string key = text.ToUtf8();
  if (const auto found = wide_.find(key); found != wide_.end()) return found->second;
  const char* stored = store_.Store(text);
  wide_.emplace(std::move(key), stored);
  return stored;
}

const char* ZInternedNames::Table::InternJoinedNarrow(const detail::ZTextRef& prefix,
                                                     std::string_view separator,
                                                     std::string_view name) {
  const std::lock_guard<std::mutex> guard(lock_);
  joined_.clear();
  AppendNarrow(prefix, joined_);
  joined_.append(separator);
  joined_.append(name);
  // Hashed and compared as the joined text's units would be.
  const detail::ZTextRef units{joined_.data(), static_cast<int32_t>(joined_.size()), 0};
  const uint32_t hash = NarrowNameHash(units);
  if (const char* found = FindNarrow(units, hash)) return found;
  return StoreNarrow(hash);
}

std::shared_ptr<ZInternedNames::Table> ZInternedNames::SharedTable() {
  static std::mutex lock;
  static std::weak_ptr<Table> shared;
  const std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<Table> table = shared.lock();
  if (table == nullptr) {
    table = std::make_shared<Table>();
    shared = table;
  }
  return table;
}

ZInternedNames::~ZInternedNames() = default;

const char* ZInternedNames::Intern(const ZString& text) { return table_->Intern(text); }

const char* ZInternedNames::InternJoined(const ZString& prefix, const char* name) {
  const detail::ZTextRef units = prefix.Ref();
  const std::string_view bytes(name);
  if (!IsNarrow(units)) return Intern(JoinWithDash(prefix, ZString::FromCString(name)));
  const std::string_view separator =
      units.len == 0 || bytes.empty() ? std::string_view() : DashSeparator(prefix);
  return table_->InternJoinedNarrow(units, separator, bytes);
}
