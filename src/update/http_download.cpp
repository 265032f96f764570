/*
 * Performs one GET synchronously by running a local event loop until the reply finishes, and hands
 * each chunk to the caller's sink. Three lambdas share `stopped`, `received` and `result`. The
 * metaDataChanged handler refuses a body announced as too large, and take passes chunks on. Any
 * refusal aborts the reply, after which take hands on nothing more.
 */
#include "http_download.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {
// The reply buffers at most this much unread data, which bounds memory between readyRead calls.
constexpr qint64 readAhead = 1024 * 1024;
}  // namespace

HttpDownload::HttpDownload()
{
    // With no cache, nothing downloaded is stored on disk and no stale copy is ever served.
    m_manager.setCache(nullptr);
}

DownloadResult HttpDownload::get(const QUrl &url, qint64 maxBytes, int idleTimeoutMs, const Sink &sink)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt's transfer timeout fires only after this long with no data moving, not after a total
    // duration.
    request.setTransferTimeout(idleTimeoutMs);

    std::unique_ptr<QNetworkReply> reply(m_manager.get(request));
    reply->setReadBufferSize(readAhead);
    DownloadResult result;
    qint64 received = 0;
    bool stopped = false;
    const auto stop = [&] {
        stopped = true;
        reply->abort();
    };
    const auto statusIsOk = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200; };
    const auto take = [&] {
        if (stopped)
            return;
        // A response that is not 200, such as an error page, never reaches the sink.
        if (!statusIsOk())
            return stop();
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (received > maxBytes) {
            result.tooLarge = true;
            return stop();
        }
        if (!chunk.isEmpty() && !sink(chunk)) {
            result.sinkFailed = true;
            return stop();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (statusIsOk() && length.isValid() && length.toLongLong() > maxBytes) {
            result.tooLarge = true;
            stop();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // When the reply has already finished, its finished signal has been emitted and would never
    // end the loop.
    if (!reply->isFinished())
        loop.exec();
    // This picks up data that arrived after the last readyRead and before finished.
    take();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.finalUrl = reply->url();
    result.error = reply->errorString();
    // A download counts as complete only with no abort of its own, no network error and status
    // 200.
    result.complete = !stopped && reply->error() == QNetworkReply::NoError && result.status == 200;
    return result;
}
