#pragma once
// Process-wide switches of the document savers. The GUI settings set them when they load
// ("DisableZBX": non-zero = on); until then every switch is off. Any thread may read them.

class ZDocumentSettings {
 public:
  // While on, every save that would write ZBX writes XML text instead, keeping its compression.
  static bool IsZBXDisabled() noexcept;
  static void SetZBXDisabled(bool disabled) noexcept;
};
