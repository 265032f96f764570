#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The files the tool modes write, and how they report that they could not.
namespace ToolOutput {

// Writes `bytes` to `path` atomically. Nothing on success; otherwise the line
// to report: "Could not write PATH: REASON".
std::optional<QString> write(const QString &path, const QByteArray &bytes);

// Writes the line to standard error.
void printError(const QString &line);

}  // namespace ToolOutput
