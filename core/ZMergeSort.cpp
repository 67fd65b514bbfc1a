#include "core/ZMergeSort.h"

void ZSortDoubles(double* values, int32_t count) {
  ZMergeSort(values, count, [](double left, double right) { return left - right > 1e-10; });
}
