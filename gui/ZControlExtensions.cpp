#include "gui/ZControlExtensions.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"

namespace {

int32_t Next(int32_t index) { return (index + 1) & (ZControlExtensions::kSlots - 1); }

}  // namespace

int32_t ZControlExtensions::IndexOf(uint32_t tag) const noexcept {
  int32_t index = Home(tag);
  for (int32_t probe = 0; probe < kSlots; ++probe, index = Next(index)) {
    const uint32_t held = entries_[static_cast<size_t>(index)].tag;
    if (held == tag) return index;
    if (held == kFree) return -1;
  }
  return -1;
}

const ZControlExtensions::Entry* ZControlExtensions::Find(uint32_t tag) const noexcept {
  const int32_t index = IndexOf(tag);
  return index < 0 ? nullptr : &entries_[static_cast<size_t>(index)];
}

void ZControlExtensions::Add(uint32_t tag, int32_t kind, uint64_t value) {
  int32_t index = Home(tag);
  for (int32_t probe = 0; probe < kSlots; ++probe, index = Next(index)) {
    Entry& entry = entries_[static_cast<size_t>(index)];
    if (entry.tag != tag && entry.tag != kFree) continue;
    if (entry.kind == kOwned && entry.value != value) Release(entry);
    entry.tag = tag;
    entry.kind = kind;
    entry.value = value;
    return;
  }
  throw ZException::FromFormatter(
      {}, ZStringFormatter("All extension slots are taken; tag {0} was refused.")
              .AppendString(ZString::FromInteger(tag, 16, 8, u'0')),
      ZException::kArgumentOutOfRange);
}

void ZControlExtensions::AddOwned(uint32_t tag, std::unique_ptr<ZExtensionObject> object) {
  Add(tag, kOwned, reinterpret_cast<uint64_t>(object.get()));
  object.release();
}

uint64_t ZControlExtensions::GetValue(uint32_t tag, uint64_t otherwise) const noexcept {
  const Entry* entry = Find(tag);
  return entry == nullptr ? otherwise : entry->value;
}

ZExtensionObject* ZControlExtensions::GetOwned(uint32_t tag) const noexcept {
  const Entry* entry = Find(tag);
  if (entry == nullptr || entry->kind != kOwned) return nullptr;
  return reinterpret_cast<ZExtensionObject*>(entry->value);
}

void ZControlExtensions::Release(Entry& entry) noexcept {
  if (entry.kind == kOwned) delete reinterpret_cast<ZExtensionObject*>(entry.value);
  entry = Entry{};
}

void ZControlExtensions::Remove(uint32_t tag) noexcept {
  int32_t hole = IndexOf(tag);
  if (hole < 0) return;
  Release(entries_[static_cast<size_t>(hole)]);
  // Backward shift: an entry further along the chain moves into the hole unless its home lies
  // cyclically after the hole (then it is reachable already).
  for (int32_t index = Next(hole); entries_[static_cast<size_t>(index)].tag != kFree && index != hole;
       index = Next(index)) {
    const int32_t home = Home(entries_[static_cast<size_t>(index)].tag);
    const int32_t fromHome = (index - home) & (kSlots - 1);
    const int32_t fromHole = (index - hole) & (kSlots - 1);
    if (fromHome >= fromHole) {
      entries_[static_cast<size_t>(hole)] = entries_[static_cast<size_t>(index)];
      entries_[static_cast<size_t>(index)] = Entry{};
      hole = index;
    }
  }
}

void ZControlExtensions::Clear() noexcept {
  for (Entry& entry : entries_) {
    if (entry.tag != kFree || entry.kind != kEmpty) Release(entry);
  }
}

void ZControlExtensions::CopyPlainFrom(const ZControlExtensions& source) {
  for (const Entry& entry : source.entries_) {
    if (entry.kind == kPlain) Add(entry.tag, entry.kind, entry.value);
  }
}
