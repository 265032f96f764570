#include "nginx_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

QByteArray configuration(const QString &dir, const QString &siteRoot, quint16 port, const NginxServer::Options &options)
{
    QByteArray listen = "    listen 127.0.0.1:" + QByteArray::number(port);
    if (!options.certificate.isEmpty()) {
        listen += " ssl;\n    ssl_certificate " + QFile::encodeName(options.certificate) + ";\n    ssl_certificate_key "
                  + QFile::encodeName(options.key);
    }
    listen += ";\n";
    const QByteArray d = QFile::encodeName(dir);
    // A single process without a master, so it runs as the calling user and
    // stops with its QProcess.
    return "daemon off;\n"
           "master_process off;\n"
           "worker_processes 1;\n"
           "pid " + d + "/nginx.pid;\n"
           "error_log " + d + "/error.log;\n"
           "events { worker_connections 64; }\n"
           "http {\n"
           "  client_body_temp_path " + d + "/temp/body;\n"
           "  proxy_temp_path " + d + "/temp/proxy;\n"
           "  fastcgi_temp_path " + d + "/temp/fastcgi;\n"
           "  uwsgi_temp_path " + d + "/temp/uwsgi;\n"
           "  scgi_temp_path " + d + "/temp/scgi;\n"
           "  log_format requests '$request_method $uri $status ${http_if_none_match}';\n"
           "  access_log " + d + "/access.log requests;\n"
           "  types { application/json json; text/tab-separated-values tsv; image/jpeg jpg; }\n"
           "  default_type application/octet-stream;\n"
           "  server {\n"
           + listen +
           "    root " + QFile::encodeName(siteRoot) + ";\n"
           "    etag on;\n"
           + options.serverDirectives +
           "  }\n"
           "}\n";
}

}  // namespace

quint16 closedLoopbackPort()
{
    return freeLoopbackPort();
}

bool makeLoopbackCertificate(const QString &certificate, const QString &key)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

NginxServer::NginxServer(const QString &siteRoot, const Options &options) : m_options(options)
{
    // Another process may take the probed port before nginx binds it: retry.
    for (int attempt = 0; attempt < 5 && !start(siteRoot); ++attempt) {
    }
}

NginxServer::~NginxServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

bool NginxServer::start(const QString &siteRoot)
{
    m_port = 0;
    const quint16 port = freeLoopbackPort();
    const QString dir = m_dir.path();
    QDir().mkpath(dir + QStringLiteral("/temp"));
    QFile config(dir + QStringLiteral("/nginx.conf"));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    config.write(configuration(dir, siteRoot, port, m_options));
    config.close();

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("/usr/sbin/nginx"),
                    {QStringLiteral("-p"), dir, QStringLiteral("-e"), dir + QStringLiteral("/error.log"),
                     QStringLiteral("-c"), config.fileName()});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("nginx did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        if (m_process.state() != QProcess::Running) {
            QFile log(dir + QStringLiteral("/error.log"));
            log.open(QIODevice::ReadOnly);
            m_error = QString::fromUtf8(m_process.readAll() + log.readAll());
            return false;
        }
        if (accepts(port)) {
            m_port = port;
            return true;
        }
        QThread::msleep(20);
    }
    m_error = QStringLiteral("nginx did not answer");
    m_process.kill();
    m_process.waitForFinished();
    return false;
}

QString NginxServer::rootUrl() const
{
    return (m_options.certificate.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"))
         + QStringLiteral("://127.0.0.1:%1/").arg(m_port);
}

QStringList NginxServer::requests() const
{
    // nginx logs a request only after its answer has gone out, so a client can
    // finish before the line is written: read until the log has stayed the
    // same for a moment.
    const QString path = m_dir.path() + QStringLiteral("/access.log");
    const auto read = [&path] {
        QFile log(path);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    QByteArray last = read();
    QElapsedTimer unchanged;
    unchanged.start();
    QElapsedTimer overall;
    overall.start();
    while (unchanged.elapsed() < 150 && overall.elapsed() < 3000) {
        QThread::msleep(10);
        QByteArray now = read();
        if (now != last) {
            last = std::move(now);
            unchanged.restart();
        }
    }
    return QString::fromUtf8(last).split(u'\n', Qt::SkipEmptyParts);
}

void NginxServer::forgetRequests()
{
    QFile::resize(m_dir.path() + QStringLiteral("/access.log"), 0);
}
