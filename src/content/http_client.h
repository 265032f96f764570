#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QUrl>

#include <chrono>
#include <optional>

// What one GET brought back. `complete` is false for any transport failure, a
// body cut off mid-transfer or shorter than its announced length, a refused
// redirect, a body over the size limit or a request past its deadline.
struct HttpResult {
    bool complete = false;
    int status = 0;
    QByteArray body;
    std::optional<QByteArray> etag;  // the "ETag" header, when the response had one
};

// Blocking GET requests for the synchronisation's background thread: one at a
// time, no cache in memory or on disk, a 60-second idle time-out and an overall
// deadline per request, redirects only to equally safe schemes, bodies
// bounded. Make and use it in one thread.
class HttpClient {
public:
    HttpClient();
    // The request is abandoned once `deadline` has passed since it started.
    HttpResult get(const QUrl &url, std::chrono::milliseconds deadline,
                   const std::optional<QByteArray> &ifNoneMatch = std::nullopt);

private:
    QNetworkAccessManager m_manager;
};
