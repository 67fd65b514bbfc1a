#pragma once
// Test signals drawn from fixed seeds, so that a failure reproduces.

#include <random>
#include <vector>

inline std::vector<float> Noise(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> x(count);
  for (float& v : x) v = uniform(rng);
  return x;
}
