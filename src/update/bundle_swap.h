#pragma once

#include <QString>

#include <optional>

// The installed application folder is replaced in one step: the unpacked
// folder, prepared in a private work folder beside it (the same file system),
// trades places with it. Whatever happens, the installed path holds a whole
// application, old or new.
namespace BundleSwap {

// Work folders are named this, followed by a UUID, beside the application.
QString workFolderPrefix();

// A private folder (mode 0700) beside the installed application, locked while
// this object lives and removed with everything in it when it ends.
class WorkFolder {
public:
    static std::optional<WorkFolder> create(const QString &installedBundle, QString *error);
    WorkFolder(WorkFolder &&other) noexcept;
    WorkFolder &operator=(WorkFolder &&) = delete;
    WorkFolder(const WorkFolder &) = delete;
    ~WorkFolder();

    const QString &path() const { return m_path; }
    // Flushes what was written into the folder's file system to disk.
    bool flush() const;

private:
    WorkFolder(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    QString m_path;
    int m_fd = -1;
};

// Exchanges the two folders atomically (renameat2 RENAME_EXCHANGE). Where the
// file system cannot (EINVAL, EXDEV, …) nothing moves and the error's
// description is returned; an empty text means the exchange happened.
QString exchange(const QString &installed, const QString &replacement);

// Removes the work folders that earlier attempts left beside the application
// (a process killed midway). Folders another process is still using are kept.
void removeLeftovers(const QString &installedBundle);

}  // namespace BundleSwap
