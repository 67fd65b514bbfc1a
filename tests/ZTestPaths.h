#pragma once
// Places a test finds through the build. Each test executable defines the ones it uses in one
// small source that the build writes for it (lowdrift_test_paths in tests/CMakeLists.txt): an
// absolute path in the compile line of every test object would keep them all out of the compiler
// cache that another checkout of the same sources filled.

extern const char kTestData[];        // tests/data: small files made by standard tools
extern const char kTestBundle[];      // the plug-in bundle the executable's host tests load
extern const char kTestBundleName[];  // the name of that bundle's library
extern const char kRenderTool[];      // the offline render tool
extern const char kGainBundle[];      // the gain test plug-in's bundle
extern const char kProductBundle[];   // the product's bundle
extern const char kDelayBundle[];     // the delay test plug-in's bundle
extern const char kNoEntryBundle[];   // a bundle whose library exports no entry point
extern const char kArtworkTool[];     // the skin's drawing tool
extern const char kSkinFolder[];      // product/skin: the skin's sources
extern const char kProductBuildFolder[];  // the product's build folder, with the drawn skin
