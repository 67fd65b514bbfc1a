#pragma once

// Small services on top of the operating system: the text of the last system error, blocks of
// virtual memory that grow and shrink in place, and the framework's warning box.

#include <cstdint>

#include "core/ZString.h"

// The system's text for the calling thread's last error; "No error description available." when
// the system has none. Call it before any other system call once a failure is seen.
ZString GetOsErrorText();

// Reserves size bytes (rounded up to whole pages) of address space, committing none; null when
// the size is not positive or the reservation fails.
void* ReserveVirtualMemory(int64_t size);

// Commits or decommits pages so that the committed part of the block matches newSize (both sizes
// rounded up to whole pages). Pages that stay committed keep their contents; newly committed
// pages read as zero. Throws ZException "Error reallocating virtual memory: " followed by the
// system's text when the system refuses.
void ResizeVirtualMemory(void* base, int64_t oldSize, int64_t newSize);

// Releases a whole reservation; null does nothing.
void ReleaseVirtualMemory(void* base);

// Shows the text in the modal warning box and returns when it is closed. While a box is shown,
// IsWarningBoxShown is true and the GUI timer's tick does nothing.
void ShowWarningBox(const ZString& text);
bool IsWarningBoxShown();
