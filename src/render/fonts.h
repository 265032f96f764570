#pragma once

#include <QFont>

// The wallpaper's two type families, embedded in the program so that every
// machine draws the same wallpaper whatever fonts it has installed: a clean
// sans (Inter) standing in for the system font and a serif (Yrsa) with a true
// semibold and italic. Sizes are in pixels of a 72-dpi text surface
// (TextSurface::prepare).
namespace WallpaperFonts {

enum class Weight { regular, semibold };

// The sans ("system") font.
QFont system(double pixelSize, Weight weight = Weight::regular);

// The serif: the serif design of the system font of that weight, italic when
// asked; the plain system font when the serif cannot be had.
QFont serif(double pixelSize, Weight weight = Weight::regular, bool italic = false);

}  // namespace WallpaperFonts
