#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What a backend set on each screen, for desktops that cannot tell us
// (sway, the X11 root window) or that show a composite of several pictures.
// One small JSON file per backend in …/Velicor/Desktop/, read on every use so
// separate runs (the tray, `--apply`) agree.
class PictureRecord {
public:
    explicit PictureRecord(const QString &backend);

    std::optional<QString> file(const QString &screenName) const;
    void setFile(const QString &screenName, const QString &file);

    // Backend-specific values (a process id, a pixmap id, a composite's path).
    QJsonValue extra(const QString &key) const;
    void setExtra(const QString &key, const QJsonValue &value);

    // Writes the record atomically; the message of the failure, if any.
    std::optional<QString> save() const;

    QString path() const { return m_path; }

    // A backend whose pictures are shown but whose record could not be saved:
    // each success becomes that failure (what the desktop shows would be
    // misread next time, and a process started for it would be lost).
    static void markUnsaved(QList<std::optional<QString>> &results, const QString &problem);

private:
    QString m_path;
    QJsonObject m_root;
};
