#include "core/ZCodePageCodec.h"

#include <algorithm>

namespace {

constexpr ZCodePage kPages[] = {
#include "core/ZCodePageTables.inc"
};
static_assert(std::size(kPages) == 28);

template <size_t... I>
std::array<ZCodePageCodec, sizeof...(I)> MakeCodecs(std::index_sequence<I...>) {
  return {ZCodePageCodec(kPages[I])...};
}

}  // namespace

std::span<const ZCodePageCodec> ZCodePageCodec::All() {
  static const std::array<ZCodePageCodec, std::size(kPages)> kCodecs =
      MakeCodecs(std::make_index_sequence<std::size(kPages)>());
  return kCodecs;
}

int32_t ZCodePageCodec::ByteOf(char16_t unit) const {
  if (unit < 0x80) return unit;
  std::call_once(reverseOnce_, [this] {
    for (int32_t b = 0x80; b < 0x100; ++b) {
      const char16_t mapped = page_.table[b - 0x80];
      if (mapped != 0xFFFD) reverse_[mapped & 31].push_back({mapped, static_cast<uint8_t>(b)});
    }
    for (auto& bucket : reverse_)
      std::sort(bucket.begin(), bucket.end(),
                [](const Entry& a, const Entry& b) { return a.unit < b.unit; });
  });
  const auto& bucket = reverse_[unit & 31];
  const auto found = std::lower_bound(bucket.begin(), bucket.end(), unit,
                                      [](const Entry& e, char16_t u) { return e.unit < u; });
  return found != bucket.end() && found->unit == unit ? found->byte : -1;
}

ZString ZCodePageCodec::Decode(const ZByteBuffer& bytes) const {
  std::vector<char16_t> units;
  units.reserve(static_cast<size_t>(bytes.size));
  for (int64_t i = 0; i < bytes.size && bytes.data[i] != 0; ++i)
    units.push_back(UnitOf(bytes.data[i]));
  return ZString(units.data(), static_cast<int32_t>(units.size()));
}

ZByteBuffer ZCodePageCodec::Encode(const ZString& text, bool zeroTerminate) const {
  ZByteBuffer bytes = detail::OwnedBytes(text.Length() + 1);
  int64_t n = 0;
  for (int32_t i = 0; i < text.Length(); ++i)
    if (const int32_t byte = ByteOf(text[i]); byte >= 0)
      bytes.data[n++] = static_cast<uint8_t>(byte);
  if (zeroTerminate) bytes.data[n++] = 0;
  bytes.Resize(n);
  return bytes;
}

bool ZCodePageCodec::ReadLine(ZTextReader& reader, ZString& line) const {
  return ReadLineWith(reader, line, [this](ZTextReader& r, char16_t units[2]) {
    units[0] = UnitOf(r.NextByte());
    return 1;
  });
}

void ZCodePageCodec::WriteText(ZTextWriter& writer, const ZString& text) const {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (const int32_t byte = ByteOf(text[i]); byte >= 0) writer.Put(static_cast<uint8_t>(byte));
}
