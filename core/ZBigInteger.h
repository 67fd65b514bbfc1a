#pragma once
// ZBigInteger: an unsigned multi-precision integer with exactly what RSA arithmetic needs:
// product, quotient and remainder, modular exponentiation and inverse, random probable primes.
//
// Digits are 32-bit words, least significant first. A number may carry leading zero words: its
// value does not depend on them, its count does, and every operation states the count it leaves
// on its operands and result. Operands are zero-extended in place.
//
// The modular routines keep their work in fixed areas on the stack (no heap use inside them) and
// so accept moduli of at most kMaxModulusWords words; larger ones throw (code 2) instead of
// overrunning the work areas.
//
// Random numbers here (prime candidates, Miller-Rabin bases) come from the system's entropy
// source. The cipher streams built on this class obfuscate the framework's own data; nothing
// secret relies on them.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZBigInteger {
 public:
  static constexpr int32_t kMaxModulusWords = 202;

  ZBigInteger() = default;
  explicit ZBigInteger(uint32_t value) : words_{value} {}

  int32_t GetCount() const noexcept { return static_cast<int32_t>(words_.size()); }
  // Grows with zero words or drops the upper words; the count becomes n.
  void Resize(int32_t n);
  uint32_t* GetWords() noexcept { return words_.data(); }
  const uint32_t* GetWords() const noexcept { return words_.data(); }
  uint32_t& operator[](int32_t i) noexcept { return words_[static_cast<size_t>(i)]; }
  uint32_t operator[](int32_t i) const noexcept { return words_[static_cast<size_t>(i)]; }
  bool IsZero() const noexcept;
  // Equal values, whatever the counts.
  friend bool operator==(const ZBigInteger& a, const ZBigInteger& b) noexcept;

  // this = a * b. Both operands are brought to c = the larger count; the result has 2c words.
  void Multiply(ZBigInteger& a, ZBigInteger& b);
  // this = dividend / divisor, remainder = dividend mod divisor. Dividend, remainder and result
  // are brought to c = the larger of the dividend's and divisor's counts. A zero divisor leaves
  // quotient and remainder zero.
  void Divide(ZBigInteger& dividend, ZBigInteger& divisor, ZBigInteger& remainder);
  // this = base ^ exponent mod modulus; all three are brought to c = the largest count, and so is
  // the result. The base should be below the modulus. An exponent of zero gives 1 mod modulus.
  void ModPow(ZBigInteger& base, ZBigInteger& exponent, ZBigInteger& modulus);
  // this = x with a * x = 1 (mod modulus) when a and the modulus are coprime; a, the modulus and
  // the result are brought to the larger count.
  void ModInverse(ZBigInteger& a, ZBigInteger& modulus);
  // Fills the number (its count gives the size) with a random probable prime whose two highest
  // bits are set, tested with the given number of Miller-Rabin rounds. "Big integer object has
  // not been initialized." for a number of 0 words.
  void GeneratePrime(int32_t rounds);

 private:
  std::vector<uint32_t> words_;
};

// Trial division by the odd primes 3 to 107 (which are themselves reported composite), then
// rounds of Miller-Rabin with random bases. At most ZBigInteger::kMaxModulusWords words.
bool IsProbablePrime(const uint32_t* words, int32_t count, int32_t rounds);

// Coefficients, highest power first, of the cubic in x through (x0, y0) with slope s0 and
// (x1, y1) with slope s1 (cubic Hermite interpolation in polynomial form); x1 must differ from x0.
// Returns x0.
double CubicSegmentCoefficients(double (&out)[4], double x0, double y0, double s0, double x1,
                                double y1, double s1);
