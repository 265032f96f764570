#pragma once

#include <QByteArray>

#include <optional>

// Decoding of a gzip file (RFC 1952) that holds exactly one member.
namespace GzipMember {

// The largest decoded size accepted: a small file that inflates to more is a
// "gzip bomb", never content.
inline constexpr qsizetype maxDecodedBytes = 32LL * 1024 * 1024;

// The decoded bytes of `bytes`, or nothing when they are not one complete
// gzip member (bad header, bad data, bad checksum, cut short), when anything
// follows the member (trailing bytes or a second member), or when the decoded
// bytes would exceed `limit`.
std::optional<QByteArray> decode(const QByteArray &bytes, qsizetype limit = maxDecodedBytes);

}  // namespace GzipMember
