#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

// The decisions of a content synchronisation, free of I/O: which names may be
// fetched and written, which bodies may replace a local file, which entity tags
// may be kept.
namespace SyncRules {

inline constexpr int upcomingDays = 14;
// The longest a request may go without receiving anything.
inline constexpr int requestTimeoutMs = 60'000;

// The longest a request, and a whole run, may take from start to end: a
// server that trickles its answer or never ends it cannot hold a run up.
struct Deadlines {
    std::chrono::milliseconds contentFile{60'000};
    std::chrono::milliseconds painting{120'000};
    std::chrono::milliseconds run{300'000};
};
// Neither a content file nor a painting may be larger: a hostile or broken
// server must not fill the memory or the disk.
inline constexpr qint64 maxBodyBytes = 64LL * 1024 * 1024;
// A painting body this small or smaller is an error page, not a picture.
inline constexpr qint64 smallestPainting = 1000;

// The content folder of the web site under its root: root + "velicor/content/".
QUrl contentBase(const QString &siteRoot);

// A painting's file name from the downloaded content may be fetched and written
// only when it names a plain, visible file inside the picture folder.
bool isSafePaintingName(const QString &name);

// Whether a 200 body may replace the local copy of a content file: non-empty,
// and a ".json" file must parse as a top-level object or array.
bool isAcceptableContent(const QString &fileName, const QByteArray &body);

bool isAcceptablePainting(const QByteArray &body);

// An entity tag travels back only as a header value: one holding a line break
// or another control character is never kept (nor sent).
bool isStorableEtag(const QByteArray &tag);

bool exceedsBodyLimit(qint64 bytes);

// The entries of the picture folder to remove at the end of a run. `before`
// and `after` are the paintings the credits named at the run's start and end;
// `imagesReplaced` says whether the run replaced images.json (with a file that
// passed every check). Nothing goes when `after` is empty. Otherwise an entry
// goes when no credit ever named it, or when the new images.json dropped it.
QStringList stalePaintings(const QStringList &entries, const QSet<QString> &before, const QSet<QString> &after,
                           bool imagesReplaced);

}  // namespace SyncRules
