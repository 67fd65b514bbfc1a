#pragma once
// The built-in demonstration: a synthetic bass line, rendered when no input file is given.

class ZSampleBuffer;

// Fills buffer with the bass line at rate: 4 seconds, stereo, peaking at -6 dBFS, stored as
// 24-bit audio would be. The same rate always gives the same samples.
void ZMakeDemoSignal(ZSampleBuffer& buffer, double rate);
