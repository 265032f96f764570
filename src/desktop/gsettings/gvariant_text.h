#pragma once

#include <QString>

#include <optional>

// GVariant's text form of a string, as gsettings takes and prints it.
namespace GVariantText {

// 'text' with backslash and single quote escaped.
QString quote(const QString &text);

// The string in a printed value ('…' or "…", with escapes), or nothing when
// the text is not a single string value.
std::optional<QString> unquote(const QString &printed);

}  // namespace GVariantText
