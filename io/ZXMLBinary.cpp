// The ZBX form of documents: the magic 00 'Z' 'B' 'X', then one record per item, depth first:
//   'X' name 00, then per attribute 'A' name 00 value, then 'V' value unless the value is the
//   empty text, then the sub-items' records, then '/' (or '~' for the saved item itself).
// Values use the tagged byte form of ZVariant. Element names are UTF-8 (ASCII names are plain
// bytes; a raw-byte code point is written as its two surrogates); attribute names take one byte
// per unit.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZByteBuffer.h"
#include "core/ZChunkedDeflateStream.h"
#include "core/ZException.h"
#include "core/ZFoldAccent.h"
#include "core/ZMemoryStream.h"
#include "core/ZTaggedValue.h"
#include "core/ZUtf8.h"
#include "io/ZBXWriting.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLDocumentLoad.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLPoolBatches.h"

namespace {

using detail::kZBXMagic;
constexpr int64_t kReadPiece = 65536;

// UTF-8 that keeps raw-byte code points apart from the bytes they stand for.
void WriteElementName(ZBXWriter& out, const detail::ZTextRef& ref) {
  // Most names fit on the stack: a document writes one per item.
  constexpr int32_t kShortName = 64;
  uint8_t local[kShortName * detail::kUtf8BytesPerUnit + 1];
  std::unique_ptr<uint8_t[]> heap;
  if (ref.len > kShortName)
    heap.reset(new uint8_t[static_cast<size_t>(ref.len) * detail::kUtf8BytesPerUnit + 1]);
  uint8_t* const bytes = heap != nullptr ? heap.get() : local;
  const int64_t n = detail::EncodeUtf8KeepingUnits(ref, bytes);
  bytes[static_cast<size_t>(n)] = 0;
  out.Write(bytes, n + 1);
}

// Attribute names are 8-bit: wider units are folded, then cut to their low byte. A unit cut to
// 0 would end the name early and leave its rest to be read as the value, so it is left out. A
// name whose bytes hold a space loses every byte up to the space, as the reader drops them, so
// that what is written reads back as the same name.
void WriteAttributeName(ZBXWriter& out, const ZShortString& name) {
  const detail::ZTextRef ref = name.Ref();
  // The usual name, Latin-1 without blanks or zeros, needs none of that: its units are its bytes.
  constexpr int32_t kPlainName = 64;
  if (ref.len <= kPlainName) {
    uint8_t plain[kPlainName + 1];
    int32_t i = 0;
    for (; i < ref.len; ++i) {
      const char16_t unit = ref[i];
      if (unit <= ' ' || unit > 0xFF) break;
      plain[i] = static_cast<uint8_t>(unit);
    }
    if (i == ref.len) {
      plain[i] = 0;
      out.Write(plain, i + 1);
      return;
    }
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(ref.len));
  for (int32_t i = 0; i < ref.len; ++i) {
    char16_t unit = ref[i];
    if (unit > 0xFF) unit = FoldAccent(unit);
    if (static_cast<uint8_t>(unit) != 0) bytes += static_cast<char>(static_cast<uint8_t>(unit));
  }
  if (bytes.find(' ') != std::string::npos)
    std::erase_if(bytes, [](char c) { return static_cast<uint8_t>(c) <= ' '; });
  out.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  out.WriteByte(0);
}

bool IsWellFormedUtf8(const uint8_t* bytes, int64_t n) noexcept {
  for (int64_t i = 0; i < n;) {
    const uint8_t b = bytes[i];
    const int64_t follow = b < 0x80 ? 0 : b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF5 ? 3 : -1;
    if (follow < 0 || i + follow >= n + (follow == 0 ? 1 : 0)) return false;
    for (int64_t k = 1; k <= follow; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    i += follow + 1;
  }
  return true;
}

bool IsEncodedSurrogate(const uint8_t* bytes, int64_t i, int64_t n) noexcept {
  return i + 2 < n && bytes[i] == 0xED && bytes[i + 1] >= 0xA0;
}

// Element names are written as UTF-8, an unpaired surrogate in its own three-byte form, which
// comes back as the same unit; bytes that are not UTF-8 come from older files that wrote Latin-1
// and are read one byte per character.
ZString ReadElementName(const uint8_t* bytes, int64_t n) {
  // Plain ASCII, as nearly every name is, reads the same either way.
  if (std::all_of(bytes, bytes + n, [](uint8_t b) { return b < 0x80; }) ||
      !IsWellFormedUtf8(bytes, n))
    return detail::Latin1Text(bytes, n);
  ZString name;
  for (int64_t i = 0; i < n;) {
    if (IsEncodedSurrogate(bytes, i, n)) {
      name.Append(static_cast<char16_t>(0xD000 | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F)));
      i += 3;
      continue;
    }
    int64_t end = i + 1;
    while (end < n && !IsEncodedSurrogate(bytes, end, n)) ++end;
    name.Append(ZString::FromUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes + i), static_cast<size_t>(end - i))));
    i = end;
  }
  return name;
}

constexpr int64_t kZBXLongestKeptName = 23;

template <class Name>
struct ZBXNameSlot {
  // -1 while the slot holds no name.
  int32_t length = -1;
  uint8_t bytes[kZBXLongestKeptName];
  Name name;
};

template <class Name>
struct ZBXNameSlots {
  ZBXNameSlot<Name> slots[8];
  size_t next = 0;
};

// The names a parse met last, by their bytes: a state repeats a few element and attribute names
// thousands of times, and a name met again is copied (an element name longer than an item holds
// inline shares the kept text), not decoded and hashed anew. Only short names are kept; a small
// document is read without.
class ZBXRepeatedNames {
 public:
  // Both valid until the next call.
  const ZXMLItemName& ElementName(const uint8_t* bytes, int64_t n) {
    return Named(&Kept::elements, readName_, bytes, n, ReadElementName);
  }
  const ZXMLKey& AttributeKey(const uint8_t* bytes, int64_t n) {
    return Named(&Kept::attributes, readKey_, bytes, n, ReadAttributeKey);
  }

 private:
  // Names read before any is kept.
  static constexpr int32_t kReadBeforeKeeping = 32;

  template <class Name>
  using Slot = ZBXNameSlot<Name>;
  template <class Name>
  using Slots = ZBXNameSlots<Name>;
  struct Kept {
    Slots<ZXMLItemName> elements;
    Slots<ZXMLKey> attributes;
  };

  static ZXMLKey ReadAttributeKey(const uint8_t* bytes, int64_t n) {
    ZString name = detail::Latin1Text(bytes, n);
    if (n > 0 && std::memchr(bytes, ' ', static_cast<size_t>(n)) != nullptr) name.RemoveWhitespace();
    return ZXMLKey(name);
  }

  // The name of these bytes: a kept one, else decoded (into read when it is not to be kept).
  template <class Name, class Decode>
  const Name& Named(Slots<Name> Kept::*which, Name& read, const uint8_t* bytes, int64_t n,
                    Decode decode) {
    Slot<Name>* slot = Find(which, bytes, n);
    if (slot == nullptr) {
      read = Name(decode(bytes, n));
      return read;
    }
    if (slot->length < 0) slot->name = Name(decode(bytes, n));
    slot->length = static_cast<int32_t>(n);
    return slot->name;
  }

  // The slot that holds these bytes; else a slot to fill (length -1) with them, or null for a
  // name not to keep.
  template <class Name>
  Slot<Name>* Find(Slots<Name> Kept::*which, const uint8_t* bytes, int64_t n) {
    if (n > kZBXLongestKeptName) return nullptr;
    if (!kept_.has_value()) {
      if (++readBefore_ < kReadBeforeKeeping) return nullptr;
      kept_.emplace();
    }
    Slots<Name>& kept = (*kept_).*which;
    for (Slot<Name>& slot : kept.slots)
      if (slot.length == n && std::memcmp(slot.bytes, bytes, static_cast<size_t>(n)) == 0) return &slot;
    Slot<Name>& slot = kept.slots[kept.next];
    kept.next = (kept.next + 1) % std::size(kept.slots);
    slot.length = -1;
    std::memcpy(slot.bytes, bytes, static_cast<size_t>(n));
    return &slot;
  }

  std::optional<Kept> kept_;
  int32_t readBefore_ = 0;
  ZXMLItemName readName_;
  ZXMLKey readKey_;
};

}  // namespace

ZString detail::Latin1Text(const uint8_t* bytes, int64_t n) {
  // A document's attribute names are short: widened on the stack and taken in one copy.
  constexpr int64_t kShortText = 64;
  if (n <= kShortText) {
    char16_t units[kShortText];
    for (int64_t i = 0; i < n; ++i) units[i] = bytes[i];
    return ZString(units, static_cast<int32_t>(n));
  }
  ZString text;
  text.Reserve(static_cast<int32_t>(n));
  for (int64_t i = 0; i < n; ++i) text.Append(static_cast<char16_t>(bytes[i]));
  return text;
}

void ZXMLItem::SaveZBX(ZStream& stream, bool compress) const {
  if (ZDocumentSettings::IsZBXDisabled()) {
    SaveText(stream, compress);
    return;
  }
  if (compress) {
    // A large document compresses in pieces side by side: the same bytes, whatever the cores.
    ZChunkedDeflateStream deflated(stream, detail::kZBXSaveQuality);
    SaveZBX(deflated, false);
    deflated.Finish();
    return;
  }
  ZBXWriter out(&stream);
  out.Write(kZBXMagic, sizeof kZBXMagic);
  WriteZBXItem(out, 0);
  out.Finish();
}

void ZXMLItem::WriteZBXHead(ZBXWriter& out) const {
  out.WriteByte('X');
  WriteElementName(out, name_.Ref());
  for (const ZXMLAttributeNode* node = attributes_.First(); node != nullptr; node = node->next) {
    out.WriteByte('A');
    WriteAttributeName(out, node->key.GetName());
    node->value.WriteTagged(out);
  }
  // An empty buffer is a value of its own; only the empty text means "no value".
  if (!value_.IsEmpty() || value_.GetType() == ZVariant::kBuffer) {
    out.WriteByte('V');
    value_.WriteTagged(out);
  }
}

void ZXMLItem::WriteZBXItem(ZBXWriter& out, int32_t depth) const {
  WriteZBXHead(out);
  if (count_ < detail::kZBXSideBySideItems || detail::InZBXRun()) {
    detail::WriteZBXItems(first_, count_, depth + 1, out);
  } else {
    detail::ZBXRuns runs;
    int32_t k = 0;
    for (const ZXMLItem* sub = first_; sub != nullptr; sub = sub->next_, ++k)
      if (k % detail::kZBXRunItems == 0)
        runs.Add([sub, depth](ZBXWriter& to) { detail::WriteZBXItems(sub, detail::kZBXRunItems, depth + 1, to); });
    runs.Emit(out);
  }
  out.WriteByte(depth < 1 ? '~' : '/');
}

void ZXMLItem::LoadZBX(ZStream& stream) { detail::LoadInto(*this, stream, detail::ReadZBX); }

void ZXMLItem::LoadZBXAutoZlib(ZStream& stream) { detail::LoadInto(*this, stream, detail::ReadZBXAutoZlib); }

namespace {

void CheckZBXMagic(const uint8_t* magic, int64_t got) {
  if (got < static_cast<int64_t>(sizeof kZBXMagic) || std::memcmp(magic, kZBXMagic, sizeof kZBXMagic) != 0)
    detail::ThrowInvalidContent("Not an ZBX file.");
}

// The length of the name at offset: names are a few bytes, found by a plain scan before a call
// to memchr would return; a longer or unterminated one (and its error) is the buffer's.
int64_t ZBXNameLength(const ZByteBuffer& bytes, int64_t offset) {
  const int64_t scanned = std::min(bytes.size, offset + 16);
  for (int64_t at = offset; at < scanned; ++at)
    if (bytes.data[at] == 0) return at - offset;
  return bytes.GetStringLength(offset);
}

// The records after the magic, read where they lie.
void ParseZBXRecords(ZXMLItem& root, const uint8_t* records, int64_t size) {
  ZByteBuffer bytes;
  bytes.Attach(records, size);
  root.ParseZBX(bytes, 0);
}

}  // namespace

void ZXMLItem::LoadZBXInPlace(const uint8_t* bytes, int64_t size) {
  Clear();
  // Read as ReadZBX reads a memory stream, without one: a load reads thousands of small forms.
  CheckZBXMagic(bytes, size);
  ParseZBXRecords(*this, bytes + sizeof kZBXMagic, size - static_cast<int64_t>(sizeof kZBXMagic));
}

void detail::ReadZBX(ZXMLItem& root, ZStream& stream) {
  uint8_t magic[sizeof kZBXMagic];
  int64_t got = 0;
  while (got < static_cast<int64_t>(sizeof magic)) {
    const int64_t n = stream.Read(magic + got, static_cast<int64_t>(sizeof magic) - got);
    if (n <= 0) break;
    got += n;
  }
  CheckZBXMagic(magic, got);
  // A document in memory (an inflated one, a host's state) is read where it lies.
  if (auto* memory = dynamic_cast<ZMemoryStream*>(&stream)) {
    const int64_t at = memory->GetPosition();
    memory->Seek(0, 2);
    ParseZBXRecords(root, memory->GetData() + at, memory->GetSize() - at);
    return;
  }
  ZMemoryStream copy;
  std::unique_ptr<uint8_t[]> piece(new uint8_t[kReadPiece]);
  for (;;) {
    const int64_t n = stream.Read(piece.get(), kReadPiece);
    if (n > 0) copy.Write(piece.get(), n);
    if (n < kReadPiece) break;
  }
  ParseZBXRecords(root, copy.GetData(), copy.GetSize());
}

void detail::ReadZBXAutoZlib(ZXMLItem& root, ZStream& stream) { ReadInflatedOrPlain(root, stream, ReadZBX); }

void ZXMLItem::ParseZBX(const ZByteBuffer& bytes, int64_t offset) {
  try {
    ZXMLItem* current = nullptr;
    int32_t depth = 0;
    ZBXRepeatedNames names;
    detail::ZStringBlockArena texts;
    detail::ZXMLPoolBatches pools;
    for (;;) {
      // The buffer's check only for its error: a document has a record per attribute.
      if (offset >= bytes.size) bytes.CheckRange(offset, 1);
      const uint8_t tag = bytes.data[offset++];
      if (tag != 'X' && current == nullptr) detail::ThrowInvalidContent("ZBX record outside of any element.");
      switch (tag) {
        case 'X': {
          const int64_t length = ZBXNameLength(bytes, offset);
          const ZXMLItemName& name = names.ElementName(bytes.data + offset, length);
          offset += length + 1;
          if (current == nullptr) {
            name_ = name;
            current = this;
          } else {
            if (++depth > kMaxLoadDepth) detail::ThrowInvalidContent("ZBX elements are nested too deeply.");
            current = current->NewSubItem(name, pools.AllocateItem());
          }
          break;
        }
        case 'A': {
          const int64_t length = ZBXNameLength(bytes, offset);
          // Read into the node where it will stay: a state holds thousands of attributes.
          ZXMLAttributeNode* node =
              ZXMLAttributeNode::Create(names.AttributeKey(bytes.data + offset, length), pools);
          offset += length + 1;
          current->attributes_.Append(node);
          offset = node->value.ReadTagged(bytes, offset, &texts);
          break;
        }
        case 'V':
          offset = current->value_.ReadTagged(bytes, offset, &texts);
          break;
        case '/':
          if (current->parent_ == nullptr || current == this) detail::ThrowInvalidContent("Incorrect ZBX ending.");
          current = current->parent_;
          --depth;
          break;
        case '~':
          if (current != this) detail::ThrowInvalidContent("Unexpected ZBX end.");
          return;
        default:
          detail::ThrowInvalidContent("Incorrect ZBX command identifier.");
      }
    }
  } catch (const ZException& e) {
    // Range and value-tag failures of the byte buffer and the tagged form are content failures too.
    if (e.GetCode() == ZException::kInvalidStreamContent) throw;
    throw ZException(e.GetContext(), e.GetMessage(), ZException::kInvalidStreamContent);
  }
}
