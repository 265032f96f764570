#pragma once

#include "support/nginx_server.h"
#include "zip_writer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A small installed application and a web site served by nginx on loopback
// that publishes manifests and archives made by the test.
namespace UpdateFixture {

inline const QString identifier = QStringLiteral("org.kalendra.Kalendra");
// The programs an application folder holds: the entry and the parts it starts.
inline const QStringList programFiles{QStringLiteral("/Contents/bin/kalendra"),
                                      QStringLiteral("/Contents/libexec/kalendra/kalendra-app"),
                                      QStringLiteral("/Contents/libexec/kalendra/kalendra-prepare")};

QByteArray infoPlist(const QString &identifier, const QString &version);
// A small application folder: Info.plist, a program that prints `marker`, one resource.
void writeApp(const QString &folder, const QString &identifier, const QString &version, const QByteArray &marker);
// The same, as archive entries under `top` ("Kalendra.app").
void addApp(ZipWriter &zip, const QByteArray &top, const QString &identifier, const QString &version,
            const QByteArray &marker);
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
QString sha256Hex(const QByteArray &bytes);
// Entries of `folder` (hidden ones too), sorted.
QStringList entries(const QString &folder);

class Site {
public:
    Site();
    bool isRunning() const { return m_nginx && m_nginx->isRunning(); }
    QString error() const { return m_nginx ? m_nginx->errorText() : QString(); }
    QString root() const { return m_nginx->rootUrl(); }
    QString folder() const { return m_dir.path(); }
    QString downloads() const { return m_dir.path() + QStringLiteral("/velicor/download"); }
    QUrl manifestUrl() const;
    NginxServer &nginx() { return *m_nginx; }

    // Publishes `archive` as velicor/download/<name> and a manifest naming it
    // relatively, with its digest; `extra` keys are added or replace these.
    void publish(const QByteArray &archive, qint64 build, const QJsonObject &extra = {},
                 const QString &name = QStringLiteral("Kalendra-next.zip"));
    void publishManifest(const QByteArray &body);
    int requestsFor(const QString &path) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<NginxServer> m_nginx;
};

}  // namespace UpdateFixture
