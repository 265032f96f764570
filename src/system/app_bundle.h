#pragma once

#include <QString>

// The program's own installation: the self-contained folder
// Kalendra.app/Contents/{bin,libexec/kalendra,Resources,Info.plist}, or a
// system install with <prefix>/bin/kalendra, its parts in
// <prefix>/libexec/kalendra and its resources in <prefix>/share/kalendra.
// Everything is found from the running executable's own file, never from the
// environment or the current folder.
namespace AppBundle {

// The folder of the program's entry `kalendra` (Contents/bin or <prefix>/bin),
// also when the running executable is one of its parts.
QString programFolder();
// The entry `kalendra` itself: what launchers and the login item start.
QString programFile();
// The folder of the separately started parts: <program folder>/../libexec/kalendra.
QString partsFolder();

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
