#include "http_client.h"

#include "sync_rules.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {
constexpr qint64 readAhead = 1024 * 1024;

// A body shorter than its Content-Length is a cut-off one, however the
// connection ended. (With a content encoding the length is that of the
// encoded body, which is not what is held here.)
bool shorterThanAnnounced(const QNetworkReply &reply, const QByteArray &body)
{
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid() || reply.hasRawHeader("Content-Encoding"))
        return false;
    return body.size() < length.toLongLong();
}
}  // namespace

HttpClient::HttpClient()
{
    m_manager.setCache(nullptr);
}

HttpResult HttpClient::get(const QUrl &url, std::chrono::milliseconds deadline,
                           const std::optional<QByteArray> &ifNoneMatch)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const int deadlineMs = int(std::clamp<qint64>(deadline.count(), 1, std::numeric_limits<int>::max()));
    request.setTransferTimeout(std::min(SyncRules::requestTimeoutMs, deadlineMs));
    if (ifNoneMatch)
        request.setRawHeader("If-None-Match", *ifNoneMatch);

    QNetworkReply *reply = m_manager.get(request);
    // Flow control: the network thread reads ahead no further than this, so a
    // fast sender cannot queue up more than the limit in memory.
    reply->setReadBufferSize(readAhead);
    QByteArray body;
    bool tooLarge = false;
    // Refuse an oversized body as soon as its announced or received size says
    // so, rather than after it has been held in memory.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return;
        if (SyncRules::exceedsBodyLimit(length.toLongLong())) {
            tooLarge = true;
            reply->abort();
        } else {
            body.reserve(length.toLongLong());
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (SyncRules::exceedsBodyLimit(body.size())) {
            tooLarge = true;
            body.clear();
            reply->abort();
        }
    });
    // The idle time-out alone would let a server that sends a byte now and
    // then hold the request open for ever.
    QTimer overall;
    overall.setSingleShot(true);
    overall.setTimerType(Qt::PreciseTimer);  // never before the deadline
    QObject::connect(&overall, &QTimer::timeout, reply, &QNetworkReply::abort);
    overall.start(deadlineMs);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // An aborted reply (too large, past its deadline) is closed: nothing to read.
    if (!tooLarge && reply->isOpen())
        body += reply->readAll();

    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Statuses other than 2xx/304 arrive as errors too; the caller refuses them.
    result.complete = !tooLarge && reply->error() == QNetworkReply::NoError && !shorterThanAnnounced(*reply, body);
    if (result.complete)
        result.body = std::move(body);
    if (reply->hasRawHeader("ETag"))
        result.etag = reply->rawHeader("ETag");
    delete reply;  // the loop has returned: no signal of it is being delivered
    return result;
}
