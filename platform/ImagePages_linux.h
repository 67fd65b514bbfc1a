#pragma once

// The pages of this library's own image (the shared object or program that holds this code).

namespace platform {

// [any thread, while no audio block runs this library's code] Gives back the pages of the image's
// code and constant data that the process holds now. What runs or is read again later comes back
// on its first use, from the system's file cache (no disk read). The start reads much of the
// image once (the relocation tables, and FFTW's registration of its algorithms, which sits
// beside each of them), so afterwards only what is still used stays resident.
// Pages changed in place (a debugger's breakpoints) are kept; without the page map this does
// nothing.
void ReleaseImagePages() noexcept;

}  // namespace platform
