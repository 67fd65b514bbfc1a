#include "core/ZFileError.h"

#include "platform/SystemError.h"

ZString SystemErrorText(int error) {
  const auto text = platform::ErrorText(error);
  return text ? ZString::FromUtf8(*text) : ZString();
}

ZException MakeFileError(const ZStringFormatter& message, int error) {
  ZString text = message.GetOutput();
  const ZString system = SystemErrorText(error);
  if (!system.IsEmpty()) {
    text.Append(u' ');
    text.Append(system);
  }
  return ZException(ZString(), text, ZException::kGeneral);
}
