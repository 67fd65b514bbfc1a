#pragma once
// Hands the font library the teardown of the font caches of this library (the system font list
// and the shared faces); called before anything is cached. Safe to call again.
void ZEnsureFontTeardown();
