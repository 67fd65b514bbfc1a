#pragma once
// Marks a function the plug-in library exports to hosts: C linkage and default visibility. The
// library's export list (hosts/exports.map) must name it too.

#define LOWDRIFT_EXPORT extern "C" __attribute__((visibility("default")))
