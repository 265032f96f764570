#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <functional>

// One blocking GET that hands the body to a sink as it arrives: no cache,
// redirects never to a less safe scheme, an idle time-out, a size limit
// checked against the announced length and the bytes received.
struct DownloadResult {
    bool complete = false;  // status 200, whole body delivered, within the limit
    int status = 0;
    QUrl finalUrl;          // after redirects
    bool tooLarge = false;
    bool sinkFailed = false;
    QString error;
};

class HttpDownload {
public:
    // Returns false to stop the transfer (the body could not be kept).
    using Sink = std::function<bool(const QByteArray &chunk)>;

    HttpDownload();
    DownloadResult get(const QUrl &url, qint64 maxBytes, int idleTimeoutMs, const Sink &sink);

private:
    QNetworkAccessManager m_manager;
};
