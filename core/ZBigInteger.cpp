#include "core/ZBigInteger.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

#include "core/ZException.h"

namespace {

using Word = uint32_t;
constexpr int32_t kMaxWords = ZBigInteger::kMaxModulusWords;
// Double-length products and the normalised dividend (one word more) of the modular routines.
constexpr int32_t kWorkWords = 2 * kMaxWords + 1;

int32_t Significant(const Word* w, int32_t n) noexcept {
  while (n > 0 && w[n - 1] == 0) --n;
  return n;
}

void Zero(Word* w, int32_t n) noexcept { std::fill(w, w + n, Word{0}); }
void Copy(Word* to, const Word* from, int32_t n) noexcept { std::copy(from, from + n, to); }

// out[0, na + nb) = a * b.
void MulWords(const Word* a, int32_t na, const Word* b, int32_t nb, Word* out) noexcept {
  Zero(out, na + nb);
  for (int32_t i = 0; i < na; ++i) {
    uint64_t carry = 0;
    for (int32_t j = 0; j < nb; ++j) {
      const uint64_t t = uint64_t{a[i]} * b[j] + out[i + j] + carry;
      out[i + j] = static_cast<Word>(t);
      carry = t >> 32;
    }
    out[i + nb] = static_cast<Word>(carry);
  }
}

// Long division of u (m words) by v (n significant words, m >= n): q gets m - n + 1 words when
// not null, r gets n words. un (m + 1 words) and vn (n words) are scratch.
void DivWords(const Word* u, int32_t m, const Word* v, int32_t n, Word* q, Word* r, Word* un,
              Word* vn) noexcept {
  if (n == 1) {
    uint64_t rest = 0;
    for (int32_t i = m - 1; i >= 0; --i) {
      const uint64_t current = rest << 32 | u[i];
      if (q) q[i] = static_cast<Word>(current / v[0]);
      rest = current % v[0];
    }
    r[0] = static_cast<Word>(rest);
    return;
  }
  // Normalise so that the divisor's top bit is set; quotient digit estimates are then off by at
  // most two.
  const int shift = std::countl_zero(v[n - 1]);
  auto shifted = [shift](Word high, Word low) {
    return shift == 0 ? high : static_cast<Word>(high << shift | low >> (32 - shift));
  };
  for (int32_t i = n - 1; i > 0; --i) vn[i] = shifted(v[i], v[i - 1]);
  vn[0] = shifted(v[0], 0);
  un[m] = shifted(0, u[m - 1]);
  for (int32_t i = m - 1; i > 0; --i) un[i] = shifted(u[i], u[i - 1]);
  un[0] = shifted(u[0], 0);

  constexpr uint64_t kBase = uint64_t{1} << 32;
  for (int32_t j = m - n; j >= 0; --j) {
    const uint64_t top = uint64_t{un[j + n]} << 32 | un[j + n - 1];
    uint64_t qhat = top / vn[n - 1];
    uint64_t rhat = top % vn[n - 1];
    while (qhat >= kBase || qhat * vn[n - 2] > (rhat << 32 | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      if (rhat >= kBase) break;
    }
    // un[j, j + n] -= qhat * vn, with signed borrow words.
    int64_t borrow = 0;
    for (int32_t i = 0; i < n; ++i) {
      const uint64_t p = qhat * vn[i];
      const int64_t t =
          static_cast<int64_t>(un[i + j]) - borrow - static_cast<int64_t>(p & 0xFFFFFFFF);
      un[i + j] = static_cast<Word>(t);
      borrow = static_cast<int64_t>(p >> 32) - (t >> 32);
    }
    const int64_t t = static_cast<int64_t>(un[j + n]) - borrow;
    un[j + n] = static_cast<Word>(t);
    if (t < 0) {  // the estimate was one too large: add the divisor back
      --qhat;
      uint64_t carry = 0;
      for (int32_t i = 0; i < n; ++i) {
        const uint64_t s = uint64_t{un[i + j]} + vn[i] + carry;
        un[i + j] = static_cast<Word>(s);
        carry = s >> 32;
      }
      un[j + n] = static_cast<Word>(un[j + n] + carry);
    }
    if (q) q[j] = static_cast<Word>(qhat);
  }
  for (int32_t i = 0; i < n; ++i)
    r[i] = shift == 0 ? un[i] : static_cast<Word>(un[i] >> shift | un[i + 1] << (32 - shift));
}

void CheckModulusSize(int32_t words) {
  if (words > kMaxWords)
    throw ZException(ZString(), "Big integer is too large for modular arithmetic.",
                     ZException::kArgumentOutOfRange);
}

// r (c words) = u (m words) mod modulus (c words, non-zero). m <= kWorkWords - 1.
void ModWords(const Word* u, int32_t m, const Word* modulus, int32_t c, Word* r) noexcept {
  const int32_t n = Significant(modulus, c);
  const int32_t mu = Significant(u, m);
  Zero(r, c);
  if (mu < n) {
    Copy(r, u, mu);
    return;
  }
  Word un[kWorkWords];
  Word vn[kMaxWords];
  DivWords(u, mu, modulus, n, nullptr, r, un, vn);
}

// out (c words) = a * b mod modulus, all of c words; out may alias a or b.
void ModMul(const Word* a, const Word* b, const Word* modulus, int32_t c, Word* out) noexcept {
  Word product[2 * kMaxWords];
  MulWords(a, c, b, c, product);
  ModWords(product, 2 * c, modulus, c, out);
}

// out (c words) = base ^ exponent mod modulus, left to right; the running value starts as the base
// itself.
void ModPowWords(const Word* base, const Word* exponent, const Word* modulus, int32_t c,
                 Word* out) noexcept {
  const int32_t top = Significant(exponent, c);
  if (top == 0) {
    const Word one[1] = {1};
    ModWords(one, 1, modulus, c, out);
    return;
  }
  Word running[kMaxWords];
  Copy(running, base, c);
  for (int bit = 31 - std::countl_zero(exponent[top - 1]) - 1, word = top - 1; word >= 0;
       --word, bit = 31) {
    for (; bit >= 0; --bit) {
      ModMul(running, running, modulus, c, running);
      if (exponent[word] >> bit & 1) ModMul(running, base, modulus, c, running);
    }
  }
  Copy(out, running, c);
}

// The system's entropy source; prime candidates and Miller-Rabin bases come from here rather than
// from a clock-seeded generator.
Word RandomWord() {
  thread_local std::random_device device;
  return device();
}

constexpr Word kSmallPrimes[27] = {3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,  41,  43, 47,
                                   53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107};

Word RemainderBySmall(const Word* w, int32_t n, Word divisor) noexcept {
  uint64_t rest = 0;
  for (int32_t i = n - 1; i >= 0; --i) rest = (rest << 32 | w[i]) % divisor;
  return static_cast<Word>(rest);
}

bool EqualWords(const Word* a, const Word* b, int32_t n) noexcept {
  return std::equal(a, a + n, b);
}

bool IsOneWords(const Word* w, int32_t n) noexcept {
  return w[0] == 1 && Significant(w + 1, n - 1) == 0;
}

}  // namespace

void ZBigInteger::Resize(int32_t n) { words_.resize(static_cast<size_t>(std::max(n, 0)), 0); }

bool ZBigInteger::IsZero() const noexcept { return Significant(words_.data(), GetCount()) == 0; }

bool operator==(const ZBigInteger& a, const ZBigInteger& b) noexcept {
  const int32_t n = Significant(a.GetWords(), a.GetCount());
  return n == Significant(b.GetWords(), b.GetCount()) && EqualWords(a.GetWords(), b.GetWords(), n);
}

void ZBigInteger::Multiply(ZBigInteger& a, ZBigInteger& b) {
  const int32_t c = std::max(a.GetCount(), b.GetCount());
  a.Resize(c);
  b.Resize(c);
  std::vector<Word> product(static_cast<size_t>(2 * c));
  MulWords(a.GetWords(), c, b.GetWords(), c, product.data());
  words_ = std::move(product);
}

void ZBigInteger::Divide(ZBigInteger& dividend, ZBigInteger& divisor, ZBigInteger& remainder) {
  const int32_t c = std::max(dividend.GetCount(), divisor.GetCount());
  dividend.Resize(c);
  std::vector<Word> quotient(static_cast<size_t>(c)), rest(static_cast<size_t>(c));
  const int32_t n = Significant(divisor.GetWords(), divisor.GetCount());
  const int32_t m = Significant(dividend.GetWords(), c);
  if (n > 0 && m < n) {
    Copy(rest.data(), dividend.GetWords(), m);
  } else if (n > 0) {
    std::vector<Word> un(static_cast<size_t>(m + 1)), vn(static_cast<size_t>(n));
    DivWords(dividend.GetWords(), m, divisor.GetWords(), n, quotient.data(), rest.data(), un.data(),
             vn.data());
  }
  remainder.words_ = std::move(rest);
  words_ = std::move(quotient);
}

void ZBigInteger::ModPow(ZBigInteger& base, ZBigInteger& exponent, ZBigInteger& modulus) {
  const int32_t c = std::max({base.GetCount(), exponent.GetCount(), modulus.GetCount()});
  CheckModulusSize(c);
  base.Resize(c);
  exponent.Resize(c);
  modulus.Resize(c);
  Resize(c);
  if (modulus.IsZero()) {
    Zero(GetWords(), c);
    return;
  }
  ModPowWords(base.GetWords(), exponent.GetWords(), modulus.GetWords(), c, GetWords());
}

void ZBigInteger::ModInverse(ZBigInteger& a, ZBigInteger& modulus) {
  const int32_t c = std::max(a.GetCount(), modulus.GetCount());
  CheckModulusSize(c);
  a.Resize(c);
  modulus.Resize(c);
  // Extended Euclid on magnitudes: the coefficient's sign alternates with every step.
  Word r0[kMaxWords], r1[kMaxWords], t0[kMaxWords], t1[kMaxWords];
  Word q[kMaxWords], r[kMaxWords], product[2 * kMaxWords], un[kWorkWords], vn[kMaxWords];
  Copy(r0, a.GetWords(), c);
  Copy(r1, modulus.GetWords(), c);
  Zero(t0, c);
  Zero(t1, c);
  if (c > 0) t0[0] = 1;
  bool negative = false;
  for (int32_t n; (n = Significant(r1, c)) > 0;) {
    const int32_t m = Significant(r0, c);
    Zero(q, c);
    Zero(r, c);
    if (m < n)
      Copy(r, r0, m);
    else
      DivWords(r0, m, r1, n, q, r, un, vn);
    // next = t0 + q * t1; it never exceeds the modulus, so c words hold it.
    MulWords(q, c, t1, c, product);
    uint64_t carry = 0;
    for (int32_t i = 0; i < c; ++i) {
      const uint64_t s = uint64_t{t0[i]} + product[i] + carry;
      t0[i] = static_cast<Word>(s);
      carry = s >> 32;
    }
    std::swap(t0, t1);
    Copy(r0, r1, c);
    Copy(r1, r, c);
    negative = !negative;
  }
  Resize(c);
  if (negative) {  // modulus - t0
    int64_t borrow = 0;
    for (int32_t i = 0; i < c; ++i) {
      const int64_t d = static_cast<int64_t>(modulus[i]) - t0[i] - borrow;
      words_[static_cast<size_t>(i)] = static_cast<Word>(d);
      borrow = d < 0 ? 1 : 0;
    }
  } else {
    Copy(GetWords(), t0, c);
  }
}

void ZBigInteger::GeneratePrime(int32_t rounds) {
  const int32_t c = GetCount();
  if (c == 0)
    throw ZException(ZString(), "Big integer object has not been initialized.",
                     ZException::kGeneral);
  CheckModulusSize(c);
  for (int32_t i = c - 1; i >= 0; --i) words_[static_cast<size_t>(i)] = RandomWord();
  words_[0] |= 1;
  // Consecutive odd candidates from the random start, each forced to its full bit length; a carry
  // out of the top word wraps, and the forced top bits restore the length.
  do {
    uint64_t carry = 2;
    for (int32_t i = 0; i < c && carry != 0; ++i) {
      const uint64_t s = uint64_t{words_[static_cast<size_t>(i)]} + carry;
      words_[static_cast<size_t>(i)] = static_cast<Word>(s);
      carry = s >> 32;
    }
    words_[static_cast<size_t>(c - 1)] |= 0xC0000000u;
  } while (IsZero() || !IsProbablePrime(GetWords(), c, rounds));
}

bool IsProbablePrime(const uint32_t* words, int32_t count, int32_t rounds) {
  const int32_t c = Significant(words, count);
  CheckModulusSize(c);
  if (c == 0 || (words[0] & 1) == 0) return false;
  if (c == 1 && words[0] == 1) return false;
  for (Word p : kSmallPrimes)
    if (RemainderBySmall(words, c, p) == 0) return false;

  // n - 1 = d * 2^s with d odd; n is odd, so n - 1 only clears bit 0.
  Word nMinus1[kMaxWords];
  Copy(nMinus1, words, c);
  nMinus1[0] &= ~Word{1};
  int32_t s = 0;
  while (((nMinus1[s / 32] >> (s % 32)) & 1) == 0) ++s;
  Word d[kMaxWords];
  Zero(d, c);
  for (int32_t i = 0; i < c; ++i) {
    const int32_t from = i + s / 32;
    const int shift = s % 32;
    const Word low = from < c ? nMinus1[from] >> shift : 0;
    const Word high = shift != 0 && from + 1 < c ? nMinus1[from + 1] << (32 - shift) : 0;
    d[i] = low | high;
  }

  for (int32_t round = 0; round < rounds; ++round) {
    // A base of one word from 2 to min(n - 2, 2^32 - 1).
    Word a[kMaxWords];
    Zero(a, c);
    const uint64_t span = c == 1 ? uint64_t{words[0]} - 3 : 0xFFFFFFFEu;
    a[0] = static_cast<Word>(2 + RandomWord() % span);
    Word x[kMaxWords];
    ModPowWords(a, d, words, c, x);
    if (IsOneWords(x, c) || EqualWords(x, nMinus1, c)) continue;
    bool passed = false;
    for (int32_t i = 1; i < s && !passed; ++i) {
      ModMul(x, x, words, c, x);
      if (IsOneWords(x, c)) return false;
      passed = EqualWords(x, nMinus1, c);
    }
    if (!passed) return false;
  }
  return true;
}

double CubicSegmentCoefficients(double (&out)[4], double x0, double y0, double s0, double x1,
                                double y1, double s1) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double d = (3 * dy - (2 * s0 + s1) * dx) / (dx * dx);
  const double c = (dy - (d * dx * dx + s0 * dx)) / (dx * dx * dx);
  out[0] = c;
  out[1] = d - 3 * c * x0;
  out[2] = 3 * c * x0 * x0 - 2 * d * x0 + s0;
  out[3] = d * x0 * x0 + y0 - (c * x0 * x0 + s0) * x0;
  return x0;
}
