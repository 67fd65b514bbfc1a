#pragma once
// ZSignalShapes: the built-in material of every signal generator, computed by the build
// (generator/) and held as constant data that all generators and threads share, so that only
// the pages of the shapes in use become resident: 16 one-cycle tables of 8192 points between
// which a generator's Shape morphs, 37 step shapes of 1024 points (both ends included) for the
// step sequencer, and the 53 display names (16 tables, then 37 step shapes).

#include <array>
#include <cstddef>
#include <cstdint>

class ZSignalShapes {
 public:
  static constexpr int32_t kTableCount = 16;
  static constexpr int32_t kTableSize = 8192;
  static constexpr int32_t kStepShapeCount = 37;
  static constexpr int32_t kStepShapeSize = 1024;
  static constexpr int32_t kNameCount = kTableCount + kStepShapeCount;

  // Shape indices of the editor's quick choices; kSine is a new generator's Shape.
  static constexpr double kSine = 5.0;
  static constexpr double kTriangle = 1.0;
  static constexpr double kRectangle = 11.0;
  static constexpr double kSaw = 13.0;

  using Table = std::array<float, kTableSize>;
  using StepShape = std::array<float, kStepShapeSize>;

  struct Data {
    std::array<Table, kTableCount> tables;
    std::array<StepShape, kStepShapeCount> steps;
  };

  // The shared shapes; any thread, at any time.
  static const ZSignalShapes& Get();

  const Table& GetTable(int32_t index) const { return kData.tables[static_cast<size_t>(index)]; }
  const StepShape& GetStepShape(int32_t index) const {
    return kData.steps[static_cast<size_t>(index)];
  }
  // name[i] names table i (i < 16), name[16 + t] step shape t.
  static const char* GetName(int32_t index);

 private:
  ZSignalShapes() = default;

  // Defined in the source the build writes (SignalShapes.cpp).
  static const Data kData;
};
