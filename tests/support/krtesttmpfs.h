#pragma once

#include <QByteArray>
#include <QString>

namespace krtest {

// A tmpfs mounted on a folder while it lives, with mount options such as "size=2m,nr_inodes=3",
// in a mount namespace of the calling thread's own: threads it starts later see it, the rest of
// the system never does, and it goes with the process however that ends. Root only.
class PrivateTmpfs
{
public:
    PrivateTmpfs(const QString &folder, const QByteArray &options);
    ~PrivateTmpfs();
    PrivateTmpfs(const PrivateTmpfs &) = delete;
    PrivateTmpfs &operator=(const PrivateTmpfs &) = delete;

    // Empty once mounted, else why it is not.
    QString error() const { return m_error; }

private:
    QByteArray m_folder;
    QString m_error;
};

// Fills the file system holding folder: a file of every byte still free, which takes one of its
// last inodes. False when the system refuses.
bool fillFileSystem(const QString &folder);

} // namespace krtest
