#pragma once
// The separator of JoinWithDash, for code that joins names without building the joined text.

#include <string_view>

class ZString;

// What JoinWithDash puts between first and a second text when neither is empty.
std::string_view DashSeparator(const ZString& first) noexcept;
