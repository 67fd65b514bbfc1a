#pragma once
// Symmetric signal windows, multiplied into the values in place (n = 0 .. len - 1, with the
// window's ends at n = 0 and n = len - 1). Windows need at least three values: shorter arrays
// are left as they are.

namespace ipp {

// 0.5 - 0.5 cos(2 pi n / (len - 1))
void WinHann(float* srcDst, int len) noexcept;
// (alpha + 1) / 2 - 0.5 cos(2 pi n / (len - 1)) - alpha / 2 cos(4 pi n / (len - 1));
// alpha = -0.16 is the classic Blackman window.
void WinBlackman(float* srcDst, int len, float alpha) noexcept;
// 1 - |2 n / (len - 1) - 1|
void WinBartlett(float* srcDst, int len) noexcept;

}  // namespace ipp
