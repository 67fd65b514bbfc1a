// A shared library that is no plug-in: it exports a function, but no factory entry point.
extern "C" __attribute__((visibility("default"))) int NoEntryAnswer() { return 42; }
