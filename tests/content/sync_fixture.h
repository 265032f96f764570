#pragma once

#include "content/content_sync.h"
#include "content/saint_data.h"
#include "system/app_bundle.h"
#include "system/settings.h"
#include "system/system_log.h"
#include "support/event_loop.h"
#include "support/site_fixture.h"
#include "support/temp_home.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

// A temporary home with shipped content (version 0), a captured system log, and
// the checks every synchronisation case ends with.
class SyncFixture : public ::testing::Test {
protected:
    TempHome home;
    QStringList log;
    QMap<QString, QByteArray> shipped = SiteFixture::content(0);

    void SetUp() override
    {
        ensureCoreApplication();
        AppBundle::setResourcesFolderForTesting(home.path() + QStringLiteral("/shipped"));
        SiteFixture::writeContent(home.path() + QStringLiteral("/shipped"), shipped);
        SystemLog::setSinkForTesting([this](const QString &line) { log.append(line); });
        SaintData::useDownloaded = true;
    }
    void TearDown() override
    {
        SystemLog::setSinkForTesting({});
        AppBundle::setResourcesFolderForTesting({});
    }

    QString contentFolder() const { return SaintData::contentFolder(); }
    QString pictureFolder() const { return SaintData::pictureFolder(); }

    // Runs one sync to its end; nothing when the completion never came.
    static std::optional<bool> runSync(ContentSync &sync, const QString &calendar = QStringLiteral("us"))
    {
        std::optional<bool> changed;
        sync.sync(calendar, [&](bool c) { changed = c; });
        spinUntil([&] { return changed.has_value(); }, 120'000);
        return changed;
    }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList paintings() const
    {
        return QDir(pictureFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // What the store reads for every content file is the last good version:
    // the downloaded copy where there is one, else the shipped one.
    void expectStoreReads(const QMap<QString, QByteArray> &lastGood) const
    {
        QByteArray all;
        for (const QString &name : SaintData::dataFiles()) {
            const QString local = contentFolder() + u'/' + name;
            const QByteArray bytes = QFileInfo(local).isFile() ? read(local) : shipped.value(name);
            EXPECT_EQ(bytes, lastGood.value(name)) << name.toStdString();
            all += lastGood.value(name);
        }
        const SaintData fresh;
        EXPECT_EQ(fresh.stamp(), QString::fromLatin1(QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex().left(8)));
    }

    // Sets every file's modification time far in the past, so a rewrite shows.
    static void ageFiles(const QString &folder)
    {
        const QDateTime old(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files)) {
            QFile f(info.filePath());
            f.open(QIODevice::ReadWrite);
            f.setFileTime(old, QFileDevice::FileModificationTime);
        }
    }
    static QStringList rewrittenFiles(const QString &folder)
    {
        QStringList rewritten;
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files))
            if (info.lastModified().date().year() != 2001)
                rewritten.append(info.fileName());
        return rewritten;
    }
};
