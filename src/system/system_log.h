#pragma once

#include <QString>

#include <functional>

// Diagnostics: one line per message to the system log (ident "kalendra"),
// also echoed on standard error. The text is always passed as data.
namespace SystemLog {

void write(const QString &line);

// Tests capture the lines; an empty function restores the system log.
void setSinkForTesting(std::function<void(const QString &)> sink);

}  // namespace SystemLog
