#include "draw/blend/ZBlendMode.h"

const std::array<const char*, 28> ZBlendModeNames = {
    "None",       "AlphaBlend",  "Combine",     "Modulate",          "Screen",
    "ModulateScreen", "ScreenModulate", "Color", "ColorWithSaturation", "ColorMulSaturation",
    "CopyS",      "CopyV",       "Copy",        "Overlay",           "Invert",
    "Add",        "Subtract",    "Average",     "Min",               "Max",
    "Lighten",    "Darken",      "Difference",  "IncContrast",       "DecContrast",
    "LightenByContrast", "DarkenByContrast", nullptr};
