#include "modulation/ZArpBank.h"

#include <algorithm>

#include "core/ZString.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

namespace {

// The row every column has on by default.
int32_t ArpDefaultRow(int32_t matrix) {
  return matrix == ZArpBank::kNotes     ? ZArpBank::kUpRow
         : matrix == ZArpBank::kOctaves ? ZArpBank::kNoShiftRow
                                        : 0;
}

}  // namespace

int32_t ZArpBank::RowCount(int32_t matrix) noexcept {
  return matrix == kNotes ? kNoteRows : matrix == kOctaves ? kOctaveRows : kLevelRows;
}

const char* ZArpBank::MatrixName(int32_t matrix) noexcept {
  static const char* const kNames[kMatrixCount] = {"Matrix", "OctaveMatrix", "VelocityMatrix",
                                                   "LengthMatrix", "ProbabilityMatrix"};
  return kNames[matrix];
}

uint8_t* ZArpBank::Matrix(int32_t matrix) noexcept {
  return const_cast<uint8_t*>(static_cast<const ZArpBank*>(this)->Matrix(matrix));
}

const uint8_t* ZArpBank::Matrix(int32_t matrix) const noexcept {
  switch (matrix) {
    case kNotes:
      return notes_.data();
    case kOctaves:
      return octaves_.data();
    case kVelocities:
      return velocities_.data();
    case kLengths:
      return lengths_.data();
    default:
      return probabilities_.data();
  }
}

void ZArpBank::Reset(int32_t matrix) noexcept {
  uint8_t* cells = Matrix(matrix);
  std::fill(cells, cells + RowCount(matrix) * kColumns, uint8_t{0});
  std::fill_n(cells + ArpDefaultRow(matrix) * kColumns, kColumns, uint8_t{1});
}

void ZArpBank::ResetAll() noexcept {
  for (int32_t m = 0; m < kMatrixCount; ++m) Reset(m);
}

bool ZArpBank::IsDefault(int32_t matrix) const noexcept {
  const int32_t onRow = ArpDefaultRow(matrix);
  for (int32_t r = 0; r < RowCount(matrix); ++r)
    for (int32_t c = 0; c < kColumns; ++c)
      if (IsOn(matrix, r, c) != (r == onRow)) return false;
  return true;
}

void ZArpBank::Store(const ZStoreContext& context) {
  for (int32_t m = 0; m < kMatrixCount; ++m) {
    const ZString name = ZString::FromCString(MatrixName(m));
    const int64_t size = RowCount(m) * kColumns;
    uint8_t* cells = Matrix(m);
    if (context.IsStoring()) {
      if (m == kOctaves) {
        // A column without any shift plays unshifted: say so in the matrix itself.
        for (int32_t c = 0; c < kColumns; ++c) {
          bool any = false;
          for (int32_t r = 0; r < kOctaveRows; ++r) any = any || IsOn(m, r, c);
          if (!any) Cell(m, kNoShiftRow, c) = 1;
        }
      }
      if (!IsDefault(m)) context.item->GetOrAddSubItem(name)->SetValueBytes(cells, size, false);
      continue;
    }
    const ZXMLItem* item = context.item->FindSubItem(name);
    if (item == nullptr) {
      Reset(m);
      continue;
    }
    const int64_t read = item->ReadValueBytes(cells, size, true, 2);
    if (m == kNotes ? read <= 0 : read != size) Reset(m);
  }
}
