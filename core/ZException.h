#pragma once
// ZException: the framework's one exception type. It carries a context text (empty at every throw
// site), the user-readable message and the class of the failure. Thrown by value, caught by
// reference; copies share the texts' blocks.
//
// Every method that must not pass failures on (host entry points and callbacks, window, timer and
// event handlers, processing entry points, loaders and builders) guards its body with two handlers:
//
//   try {
//     ...
//   } catch (const ZException&) {
//     return false;  // or: clean up and rethrow, show and rethrow, or carry on
//   } catch (...) {
//     ZReportSystemException("ZAudioPluginAAXAdapter::EffectInit");
//     return false;  // the same failure result; never rethrown
//   }
//
// so nothing but a ZException ever leaves such a method.

#include <cstdint>

#include "core/ZString.h"

class ZStringFormatter;

class ZException {
 public:
  // Classes of failure.
  static constexpr int32_t kGeneral = 0;
  static constexpr int32_t kServiceNotOffered = 1;
  static constexpr int32_t kArgumentOutOfRange = 2;
  static constexpr int32_t kInvalidStreamContent = 256;
  static constexpr int32_t kCannotOpen = 257;       // a file or compressor
  static constexpr int32_t kStreamNotSetUp = 258;   // a stream used before it was set up
  static constexpr int32_t kNetworkFailure = 512;
  static constexpr int32_t kMalformedHTTPReply = 513;
  static constexpr int32_t kGraphicsDeviceFailure = 768;

  ZException(const ZString& context, const ZString& message, int32_t code);
  // The message is the formatter's output after its arguments were appended:
  //   throw ZException::FromFormatter({}, ZStringFormatter("Invalid value {0}.").AppendInt(v), 2);
  static ZException FromFormatter(const ZString& context, const ZStringFormatter& formatter,
                                  int32_t code);
  ZException(const ZException& other) = default;
  ZException& operator=(const ZException& other) = default;
  virtual ~ZException();

  const ZString& GetContext() const noexcept { return context_; }
  const ZString& GetMessage() const noexcept { return message_; }
  int32_t GetCode() const noexcept { return code_; }

 private:
  ZString context_;
  ZString message_;
  int32_t code_;
};

// The diagnostic sink. It discards the text: no file, no console, no state; callable from any
// thread, the audio thread included.
void ZDebugLog(const ZString& text) noexcept;

// [any thread] Hands every text the sink takes to observer as well (null: to nobody), so that a
// test can see what was reported; the product sets none. What the observer throws is dropped.
using ZDebugLogObserver = void (*)(const ZString& text);
void ZSetDebugLogObserver(ZDebugLogObserver observer) noexcept;

// "SYSTEM EXCEPTION! {0}" with the method's qualified name ("Class::Nested::Method").
ZString ZSystemExceptionText(const ZString& qualifiedName);

// The second handler's report: hands ZSystemExceptionText to ZDebugLog. Never throws.
void ZReportSystemException(const ZString& qualifiedName) noexcept;
