#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

// A small HTTP/1.1 server on loopback for what a well-behaved server will not
// do: bodies cut off mid-transfer, endless or oversized bodies, error statuses,
// hostile redirects, header values with control characters, slow answers.
// It lives in the thread that made it and answers while that thread's event
// loop runs. One request per connection.
class FaultServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        enum class Body {
            whole,    // the body, with its length
            cutOff,   // announces twice the body's length, sends the body, closes
            endless,  // no length, sends bytes until the client gives up (or 1 GiB)
            trickle,  // announces the body's length, sends one byte every delayMs
        };
        using Headers = QList<QPair<QByteArray, QByteArray>>;
        Reply(int status_ = 404, QByteArray body_ = {}, Headers headers_ = {}, Body kind_ = Body::whole,
              qint64 announcedLength_ = -1, int delayMs_ = 0)
            : status(status_), body(std::move(body_)), headers(std::move(headers_)), kind(kind_),
              announcedLength(announcedLength_), delayMs(delayMs_)
        {
        }
        int status;
        QByteArray body;
        Headers headers;         // written as given, raw
        Body kind;
        qint64 announcedLength;  // a Content-Length to announce instead of the body's
        int delayMs;             // wait before answering; for a trickle, between bytes

        // A reply that sends `body` one byte at a time, `intervalMs` apart.
        static Reply trickling(QByteArray body, int intervalMs)
        {
            return Reply{200, std::move(body), {}, Body::trickle, -1, intervalMs};
        }
    };
    struct Request {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
    };

    FaultServer();
    quint16 port() const { return m_server.serverPort(); }
    QString rootUrl() const;  // "http://127.0.0.1:<port>/"

    void route(const QByteArray &path, const Reply &reply) { m_routes.insert(path, reply); }
    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> requestedPaths() const;
    // Bytes of body written for all endless, announced-length or trickled
    // replies, so a test can see the client stop reading early.
    qint64 streamedBytes() const { return m_streamed; }

private:
    void serve(class QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    void stream(QTcpSocket *socket, qint64 remaining);
    void trickle(QTcpSocket *socket, const QByteArray &body, int intervalMs);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_routes;
    QList<Request> m_requests;
    qint64 m_streamed = 0;
};
