#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The application icon, drawn rather than stored: a dark red rounded tile with
// a soft shadow, a warm glow behind the centre and a gold Latin cross.
namespace IconMaker {

inline constexpr int defaultSize = 1024;
inline constexpr int largestSize = 16384;

// The side asked for by `--icon OUTPUT [SIZE]` with the flag at index i:
// defaultSize without a SIZE (or when the next argument is another flag),
// nothing when SIZE is not a whole number from 1 to largestSize. Pure, for tests.
std::optional<int> requestedSize(const QStringList &args, qsizetype i);

// PNG of a size × size image with alpha, or nothing when it cannot be drawn.
std::optional<QByteArray> png(int size);

}  // namespace IconMaker
