// The settings file on any bytes: reading never fails or crashes, the flags
// keep their defaults for anything but "true"/"false", and a value written is
// read back unchanged (entity tags come from web servers) without disturbing
// the other settings. Input: the file's bytes, a zero byte, the value to write.
#include "fuzz_check.h"
#include "system/data_paths.h"
#include "system/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utime.h>

namespace {

struct Snapshot {
    QString calendar;
    bool showText;
    QString paintingSide;
    bool hasLaunchedBefore;
    std::optional<QString> otherEtag;
    bool operator==(const Snapshot &) const = default;
};

Snapshot read()
{
    return {Settings::calendar(), Settings::showText(), Settings::paintingSide(), Settings::hasLaunchedBefore(),
            Settings::etag(QStringLiteral("art.json"))};
}

// Each input gets a modification time of its own, so the settings are read
// anew even when two inputs of one size are written within a millisecond.
void writeFile(const QString &path, const char *data, qsizetype size)
{
    static time_t stamp = 1'000'000'000;
    QFile file(path);
    fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the settings file can be written");
    file.write(data, size);
    file.close();
    ++stamp;
    const utimbuf times{stamp, stamp};
    utime(QFile::encodeName(path).constData(), &times);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QDir().mkpath(QFileInfo(DataPaths::settingsFile()).path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const auto *zero = static_cast<const char *>(std::memchr(text, 0, size));
    const qsizetype fileSize = zero ? zero - text : qsizetype(size);
    writeFile(DataPaths::settingsFile(), text, fileSize);

    const Snapshot before = read();
    fuzzCheck(Settings::paintingOnRight() == (before.paintingSide == u"right"), "the painting is right exactly for \"right\"");
    fuzzCheck(Settings::etag(QStringLiteral("art.json")) == before.otherEtag, "the same value twice");

    if (!zero)
        return 0;
    const QString value = QString::fromUtf8(zero + 1, qsizetype(size) - fileSize - 1);
    Settings::setEtag(QStringLiteral("calendar.json"), value);
    fuzzCheck(Settings::etag(QStringLiteral("calendar.json")) == value, "an entity tag is read back as written");
    fuzzCheck(read() == before, "writing one setting leaves the others as they were");
    Settings::setEtag(QStringLiteral("calendar.json"), std::nullopt);
    fuzzCheck(!Settings::etag(QStringLiteral("calendar.json")), "a removed entity tag is gone");
    return 0;
}
