#pragma once

#include <QString>

// Per-user folders, under $XDG_DATA_HOME (default ~/.local/share).
namespace DataPaths {

QString contentFolder();     // …/Velicor/Content
QString pictureFolder();     // …/Velicor/Content/img
QString wallpaperFolder();   // …/Velicor/Wallpapers
QString desktopFolder();     // …/Velicor/Desktop: what the desktop backends set and compose
QString settingsFile();      // $XDG_CONFIG_HOME/Velicor/settings.ini

}  // namespace DataPaths
