#pragma once
// ZArpBank: one bank of the arpeggiator's five step matrices. Each matrix is row-major, 32
// one-byte cells per row (0 off, anything else on); the bytes are also the stored form.

#include <array>
#include <cstddef>
#include <cstdint>

struct ZStoreContext;

class ZArpBank {
 public:
  static constexpr int32_t kColumns = 32;
  enum : int32_t { kNotes, kOctaves, kVelocities, kLengths, kProbabilities, kMatrixCount };
  // Rows of the note matrix.
  static constexpr int32_t kNoteRows = 25;
  static constexpr int32_t kRandomRow = 17;
  static constexpr int32_t kUpRow = 18;
  static constexpr int32_t kChordRow = 24;
  static constexpr int32_t kOctaveRows = 5;
  // The octave row without a shift.
  static constexpr int32_t kNoShiftRow = 2;
  static constexpr int32_t kLevelRows = 4;

  ZArpBank() { ResetAll(); }

  static int32_t RowCount(int32_t matrix) noexcept;
  static const char* MatrixName(int32_t matrix) noexcept;
  // Cell (row, column) of a matrix.
  uint8_t& Cell(int32_t matrix, int32_t row, int32_t column) noexcept {
    return Matrix(matrix)[static_cast<size_t>(row * kColumns + column)];
  }
  bool IsOn(int32_t matrix, int32_t row, int32_t column) const noexcept {
    return Matrix(matrix)[static_cast<size_t>(row * kColumns + column)] != 0;
  }
  uint8_t* Matrix(int32_t matrix) noexcept;
  const uint8_t* Matrix(int32_t matrix) const noexcept;

  // The default: the note matrix plays Up, the octave matrix has no shift, the other three their
  // first row, in every column.
  void Reset(int32_t matrix) noexcept;
  void ResetAll() noexcept;
  bool IsDefault(int32_t matrix) const noexcept;

  // The five matrices as sub-elements of the context's element; one equal to its default is not
  // written, a missing one loads its default. The note matrix takes any non-empty prefix of its
  // bytes (the rest off); the others only their exact size.
  void Store(const ZStoreContext& context);

 private:
  std::array<uint8_t, kNoteRows * kColumns> notes_{};
  std::array<uint8_t, kOctaveRows * kColumns> octaves_{};
  std::array<uint8_t, kLevelRows * kColumns> velocities_{};
  std::array<uint8_t, kLevelRows * kColumns> lengths_{};
  std::array<uint8_t, kLevelRows * kColumns> probabilities_{};
};
