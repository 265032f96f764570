#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The self-description modes, --help (-h) and --version. They are answered
// before every other mode and before any application object exists, so they
// work anywhere, with or without a display.
namespace HelpText {

enum class Request { help, version };

// The first of "--help", "-h" or "--version" in the arguments (after the
// executable's own path), if any.
std::optional<Request> requested(const QStringList &args);

// The usage of every mode and option.
QByteArray usage();
// "Kalendra <version> (build <N>)" and a line break.
QByteArray versionLine();

// Prints the answer to standard output; returns the exit status, 0.
int answer(Request request);

}  // namespace HelpText
