#pragma once

// The form of every file-system failure: the operation's message, then one blank and the
// system's text for the error of the failing call when the system has one. Context empty, code 0.

#include "core/ZException.h"
#include "core/ZStringFormatter.h"

// `error` is the system's error number of the failing call (errno).
ZException MakeFileError(const ZStringFormatter& message, int error);

// The system's sentence for an error number; empty when it has none.
ZString SystemErrorText(int error);
