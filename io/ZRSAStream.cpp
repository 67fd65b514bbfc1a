#include "io/ZRSAStream.h"

#include <memory>

#include "core/ZByteOrder.h"
#include "io/ZBlockMode.h"

namespace {

constexpr int32_t kPrimeRounds = 50;

void WriteWords(ZStream& target, const ZBigInteger& number) {
  for (int32_t i = 0; i < number.GetCount(); ++i) {
    uint8_t bytes[4];
    ZStoreLE32(bytes, number[i]);
    target.Write(bytes, 4);
  }
}

void ReadWords(ZStream& source, ZBigInteger& number) {
  for (int32_t i = 0; i < number.GetCount(); ++i) {
    uint8_t bytes[4];
    if (source.Read(bytes, 4) != 4) ZStream::ThrowReadError();
    number[i] = ZLoadLE32(bytes);
  }
}

// p - 1 for an odd p.
ZBigInteger Predecessor(const ZBigInteger& odd) {
  ZBigInteger result = odd;
  result[0] &= ~uint32_t{1};
  return result;
}

}  // namespace

ZRSAStream::ZRSAStream(ZStream* target, int32_t keyBits) : target_(target) {
  if (keyBits != 0) SetKeyLength(keyBits);
}

ZRSAStream::~ZRSAStream() = default;

void ZRSAStream::SetKeyLength(int32_t bits) {
  keyBytes_ = bits > 0 ? (bits + 63) / 64 * 8 : 0;
  SetUp(target_, keyBytes_ / 2, keyBytes_, std::make_unique<ZZeroPadBlockMode>());
  for (ZBigInteger* number : {&e_, &d_, &n_}) number->Resize(keyBytes_ / 4);
}

void ZRSAStream::GenerateKey(bool randomExponent) {
  const int32_t words = keyBytes_ / 4;
  for (;;) {
    ZBigInteger p, q;
    p.Resize(words / 2);
    p.GeneratePrime(kPrimeRounds);
    do {
      q.Resize(words / 2);
      q.GeneratePrime(kPrimeRounds);
    } while (q == p);
    n_.Multiply(p, q);
    ZBigInteger p1 = Predecessor(p), q1 = Predecessor(q), phi;
    phi.Multiply(p1, q1);
    e_.Resize(0);
    e_.Resize(std::max(words, 1));
    if (randomExponent)
      e_.GeneratePrime(words + kPrimeRounds);
    else
      e_[0] = 65537;
    d_.ModInverse(e_, phi);
    ZBigInteger product, quotient, remainder;
    product.Multiply(e_, d_);
    quotient.Divide(product, phi, remainder);
    if (remainder == ZBigInteger(1)) return;
  }
}

void ZRSAStream::WriteKey(ZStream& target, bool privatePart) {
  WriteWords(target, n_);
  WriteWords(target, privatePart ? d_ : e_);
}

void ZRSAStream::ReadKey(ZStream& source, bool privatePart) {
  ReadWords(source, n_);
  ReadWords(source, privatePart ? d_ : e_);
}

void ZRSAStream::Transform(const uint8_t* in, int32_t inWords, ZBigInteger& exponent, uint8_t* out,
                           int32_t outWords) {
  input_.Resize(0);
  input_.Resize(keyBytes_ / 4);
  for (int32_t i = 0; i < inWords; ++i) input_[i] = ZLoadLE32(in + 4 * i);
  output_.ModPow(input_, exponent, n_);
  for (int32_t i = 0; i < outWords; ++i) ZStoreLE32(out + 4 * i, output_[i]);
}

void ZRSAStream::EncryptBlock(const uint8_t* plain, uint8_t* cipher) {
  Transform(plain, keyBytes_ / 8, e_, cipher, keyBytes_ / 4);
}

void ZRSAStream::DecryptBlock(const uint8_t* cipher, uint8_t* plain) {
  Transform(cipher, keyBytes_ / 4, d_, plain, keyBytes_ / 8);
}
