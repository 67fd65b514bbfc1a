#pragma once

// ZHostTempoSource: a window that knows the tempo of the plug-in it edits. The text-entry dialog
// of a value asks the nearest one above the control whose value is typed.

class ZHostTempoSource {
 public:
  virtual ~ZHostTempoSource() = default;
  // Beats per minute; 0 when unknown.
  virtual double HostTempo() const = 0;
};
