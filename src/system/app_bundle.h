#pragma once

#include <QString>

// The program's own installation: the self-contained folder
// Kalendra.app/Contents/{bin,Resources,Info.plist}, or a system install with
// its resources in <prefix>/share/kalendra.
namespace AppBundle {

// Folder of the shipped resources (content files, "Saints" paintings, fonts).
QString resourcesFolder();
// The "Kalendra.app" folder, or empty when not running from one.
QString bundleFolder();
// Values of Contents/Info.plist; empty when not running from a bundle.
QString infoValue(const QString &key);
QString bundleIdentifier();

// Tests and tools point the program at another resources folder.
void setResourcesFolderForTesting(const QString &folder);

}  // namespace AppBundle
