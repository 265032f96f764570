#include "fault_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {
constexpr qint64 chunk = 256 * 1024;
constexpr qint64 endlessCap = 1024LL * 1024 * 1024;
}  // namespace

FaultServer::FaultServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString FaultServer::rootUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

QList<QByteArray> FaultServer::requestedPaths() const
{
    QList<QByteArray> paths;
    for (const Request &request : m_requests)
        paths.append(request.path);
    return paths;
}

void FaultServer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
        *received += socket->readAll();
        const qsizetype end = received->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = received->left(end).split('\n');
        received->clear();
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        m_requests.append(request);
        const Reply routed = m_routes.value(request.path);
        const int delay = routed.kind == Reply::Body::trickle ? 0 : routed.delayMs;
        if (delay > 0)
            QTimer::singleShot(delay, socket, [this, socket, request] { answer(socket, request); });
        else
            answer(socket, request);
    });
}

void FaultServer::answer(QTcpSocket *socket, const Request &request)
{
    const auto found = m_routes.constFind(request.path);
    const Reply reply = found != m_routes.cend() ? *found : Reply{404, "not here\n"};

    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\nConnection: close\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    qint64 toStream = 0;
    if (reply.kind == Reply::Body::endless) {
        toStream = reply.announcedLength >= 0 ? reply.announcedLength : endlessCap;
        if (reply.announcedLength >= 0)
            head += "Content-Length: " + QByteArray::number(reply.announcedLength) + "\r\n";
    } else {
        const qint64 length = reply.announcedLength >= 0 ? reply.announcedLength
                              : reply.kind == Reply::Body::cutOff ? 2 * reply.body.size()
                                                                  : reply.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    socket->write(head + "\r\n");
    if (reply.kind == Reply::Body::endless) {
        stream(socket, toStream);
        return;
    }
    if (reply.kind == Reply::Body::trickle) {
        trickle(socket, reply.body, reply.delayMs);
        return;
    }
    socket->write(reply.body);
    socket->disconnectFromHost();
}

// Keeps a bounded amount in flight, so the bytes counted are the bytes the
// client actually asked for by reading.
void FaultServer::stream(QTcpSocket *socket, qint64 remaining)
{
    auto left = std::make_shared<qint64>(remaining);
    auto feed = [this, socket, left] {
        while (*left > 0 && socket->bytesToWrite() < chunk && socket->state() == QAbstractSocket::ConnectedState) {
            const qint64 n = std::min(chunk, *left);
            socket->write(QByteArray(n, 'x'));
            *left -= n;
            m_streamed += n;
        }
        if (*left == 0 && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, feed);
    feed();
}

// One byte at a time: a server that is never idle long enough for an idle
// time-out, yet never done.
void FaultServer::trickle(QTcpSocket *socket, const QByteArray &body, int intervalMs)
{
    auto timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, body, sent] {
        if (*sent >= body.size() || socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid(*sent, 1));
        ++*sent;
        ++m_streamed;
    });
    timer->start(std::max(1, intervalMs));
}
