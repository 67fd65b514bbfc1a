// The ZBX form of documents: the magic 00 'Z' 'B' 'X', then one record per item, depth first:
//   'X' name 00, then per attribute 'A' name 00 value, then 'V' value unless the value is the
//   empty text, then the sub-items' records, then '/' (or '~' for the saved item itself).
// Values use the tagged byte form of ZVariant. Element names are UTF-8 (ASCII names are plain
// bytes; a raw-byte code point is written as its two surrogates); attribute names take one byte
// per unit.

#include <algorithm>
#include <bit>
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

static_assert(std::endian::native == std::endian::little, "a name's first byte is a word's lowest");

// A record's name: its length and, when it is short, the words its bytes fill with its zero and
// every byte after it cleared, so that two short names are one when their words are. The names a
// document repeats are short.
struct ZBXName {
  int64_t length = 0;
  bool isShort = false;
  uint64_t words[3] = {};
};

// The high bit of each zero byte of word, and maybe of bytes above the first zero: the lowest bit
// set is that of the first zero byte, as no borrow comes from the bytes below it.
constexpr uint64_t ZeroBytes(uint64_t word) noexcept {
  return (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
}

// Every bit below the first zero byte's, for the bits ZeroBytes gave.
constexpr uint64_t BelowFirstZero(uint64_t zeros) noexcept { return (zeros ^ (zeros - 1)) >> 8; }

// Ends the name at the first zero byte of its words: that byte, those after it and the words
// after its own are cleared. False when the words hold no zero.
[[gnu::always_inline]] inline bool EndZBXName(ZBXName& name) noexcept {
  uint64_t* const words = name.words;
  if (const uint64_t zeros = ZeroBytes(words[0]); zeros != 0) {
    words[0] &= BelowFirstZero(zeros);
    words[1] = words[2] = 0;
    name.length = std::countr_zero(zeros) / 8;
  } else if (const uint64_t zeros1 = ZeroBytes(words[1]); zeros1 != 0) {
    words[1] &= BelowFirstZero(zeros1);
    words[2] = 0;
    name.length = 8 + std::countr_zero(zeros1) / 8;
  } else if (const uint64_t zeros2 = ZeroBytes(words[2]); zeros2 != 0) {
    words[2] &= BelowFirstZero(zeros2);
    name.length = 16 + std::countr_zero(zeros2) / 8;
  } else {
    return false;
  }
  name.isShort = true;
  return true;
}

// ReadZBXName for a name that starts less than its words' size before the block's end: the bytes
// left, in zeroed words.
[[gnu::noinline]] ZBXName ReadZBXNameNearEnd(const ZByteBuffer& bytes, int64_t offset) {
  ZBXName name;
  const int64_t left = bytes.size - offset;
  if (left > 0) std::memcpy(name.words, bytes.data + offset, static_cast<size_t>(left));
  // A zero among those the words were cleared with is no name's end.
  if (EndZBXName(name) && name.length < left) return name;
  name.isShort = false;
  name.length = bytes.GetStringLength(offset);
  return name;
}

// The name at offset. One with no zero inside the block fails as the buffer's own look-up does.
[[gnu::always_inline]] inline ZBXName ReadZBXName(const ZByteBuffer& bytes, int64_t offset) {
  ZBXName name;
  if (bytes.size - offset < static_cast<int64_t>(sizeof name.words))
    return ReadZBXNameNearEnd(bytes, offset);
  std::memcpy(name.words, bytes.data + offset, sizeof name.words);
  if (!EndZBXName(name)) name.length = bytes.GetStringLength(offset);
  return name;
}

template <class Name>
struct ZBXNameSlot {
  uint64_t words[3];
  bool filled = false;
  Name name;
};

// Short names by their words, one slot for each: a name met again finds itself unless another
// took its slot since.
template <class Name, size_t Count>
struct ZBXNameSlots {
  static_assert(std::has_single_bit(Count));

  ZBXNameSlot<Name>& For(const ZBXName& name) {
    uint64_t mix = name.words[0] + name.words[1] * 0x9E3779B97F4A7C15ull +
                   name.words[2] * 0xC2B2AE3D27D4EB4Full;
    mix ^= mix >> 29;
    mix *= 0xBF58476D1CE4E5B9ull;
    return slots[mix >> (64 - std::countr_zero(Count))];
  }

  ZBXNameSlot<Name> slots[Count];
};

// The names a parse met, by their bytes: a state repeats a few element and attribute names
// thousands of times, and a name met again is copied (an element name longer than an item holds
// inline shares the kept text), not decoded and hashed anew. Only short names are kept; a small
// document is read without.
class ZBXRepeatedNames {
 public:
  // Both valid until the next call; bytes are the name's.
  const ZXMLItemName& ElementName(const uint8_t* bytes, const ZBXName& name) {
    return Named(&Kept::elements, readName_, bytes, name, ReadElementName);
  }
  const ZXMLKey& AttributeKey(const uint8_t* bytes, const ZBXName& name) {
    return Named(&Kept::attributes, readKey_, bytes, name, ReadAttributeKey);
  }

 private:
  // Names read before any is kept.
  static constexpr int32_t kReadBeforeKeeping = 32;

  // A state's few element names, and the hundreds of attribute names of its modules' settings.
  struct Kept {
    ZBXNameSlots<ZXMLItemName, 16> elements;
    ZBXNameSlots<ZXMLKey, 64> attributes;
  };

  static ZXMLKey ReadAttributeKey(const uint8_t* bytes, int64_t n) {
    // A short name without a blank, as nearly every one is: the key's units are its bytes.
    if (n < static_cast<int64_t>(sizeof ZBXName::words) &&
        (n == 0 || std::memchr(bytes, ' ', static_cast<size_t>(n)) == nullptr))
      return ZXMLKey(detail::ZTextRef{bytes, static_cast<int32_t>(n), ZShortString::kKindConstant});
    ZString name = detail::Latin1Text(bytes, n);
    if (std::memchr(bytes, ' ', static_cast<size_t>(n)) != nullptr) name.RemoveWhitespace();
    return ZXMLKey(name);
  }

  bool Keeping() {
    if (kept_.has_value()) return true;
    if (++readBefore_ < kReadBeforeKeeping) return false;
    kept_.emplace();
    return true;
  }

  // The name of these bytes: a kept one, else decoded (into read when it is not to be kept).
  template <class Name, size_t Count, class Decode>
  const Name& Named(ZBXNameSlots<Name, Count> Kept::*which, Name& read, const uint8_t* bytes,
                    const ZBXName& name, Decode decode) {
    if (!name.isShort || !Keeping()) {
      read = Name(decode(bytes, name.length));
      return read;
    }
    ZBXNameSlot<Name>& slot = ((*kept_).*which).For(name);
    if (!slot.filled || slot.words[0] != name.words[0] || slot.words[1] != name.words[1] ||
        slot.words[2] != name.words[2]) {
      // A decode that fails leaves the slot empty, not holding another name under these words.
      slot.filled = false;
      slot.name = Name(decode(bytes, name.length));
      std::memcpy(slot.words, name.words, sizeof name.words);
      slot.filled = true;
    }
    return slot.name;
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
          const ZBXName read = ReadZBXName(bytes, offset);
          const ZXMLItemName& name = names.ElementName(bytes.data + offset, read);
          offset += read.length + 1;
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
          const ZBXName read = ReadZBXName(bytes, offset);
          // Read into the node where it will stay: a state holds thousands of attributes.
          ZXMLAttributeNode* node =
              ZXMLAttributeNode::Create(names.AttributeKey(bytes.data + offset, read), pools);
          offset += read.length + 1;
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
