#pragma once

#include <QString>

#include <memory>

class QFile;

// An output's file while it is written and until it is given its name, in the folder of that
// name (or the temporary folder, where that folder takes no new file). Unnamed where the file
// system makes such files and the process may hold one more descriptor: nobody else can open it, no
// name of it can be linked to, and it goes with the process however that ends. Else hidden under a
// name of its own: open to its owner alone where it may take another's file's place, made as any
// new file there where it only gets a new name. Known by device and inode throughout, so that
// nothing put under its name is ever taken for it. One thread uses a working file at a time.
class KRWorkingFile
{
public:
    // No file.
    KRWorkingFile() = default;
    // A new file in folder for an output with that suffix; no file when the folder takes none.
    // A hidden one is open to its owner alone while it may take the place of another's file
    // (replacing); one that only ever gets a new name stands as a file made there does.
    static KRWorkingFile create(const QString &folder, const QString &suffix,
                                bool replacing = true);
    // A new file under a hidden name in folder that stands as one made under its own name there
    // would (the umask, or the folder's default access control list).
    static KRWorkingFile createPlain(const QString &folder, const QString &suffix);
    // A name in folder for a file to be placed beside others: hidden, never one an output is
    // given, and unlike any made before in this process.
    static QString hiddenName(const QString &folder, const QString &suffix);
    // Whether the file of that device and inode is a working file of this process.
    static bool isWorkingFile(quint64 device, quint64 inode);

    // Removes the file unless it has been placed.
    ~KRWorkingFile();
    KRWorkingFile(KRWorkingFile &&other) noexcept;
    KRWorkingFile &operator=(KRWorkingFile &&other) noexcept;
    KRWorkingFile(const KRWorkingFile &) = delete;
    KRWorkingFile &operator=(const KRWorkingFile &) = delete;

    bool isValid() const { return m_inode != 0; }
    // A hidden file made as one made under its own name in its folder would be (the umask, or the
    // folder's default access control list): named, it stands as a new file there.
    bool isPlain() const { return m_plain; }
    // The file open for writing on a descriptor of its own, with no name: a writer can neither
    // open nor remove anything by it.
    std::unique_ptr<QFile> openForWriting();
    // The folder it was made in, and the suffix it was made for.
    QString folder() const { return m_folder; }
    QString suffix() const { return m_suffix; }
    // Its name while it has one; empty while it is unnamed.
    QString name() const { return m_name; }
    quint64 device() const { return m_device; }
    quint64 inode() const { return m_inode; }
    // A descriptor open on it for reading and writing, or -1 when whatever its name holds now is
    // another file. Owned by the working file.
    int descriptor();
    // Links an unnamed file in under a name in its folder; false, with errno set, when the
    // folder refuses (EEXIST: something stands there).
    bool name(const QString &path);
    // The file is now under another name, or has been linked in: nothing is left to remove.
    void placed();
    // Removes it: its name goes only while it still holds this file.
    void discard();

private:
    static KRWorkingFile made(const QString &folder, const QString &suffix, int descriptor,
                              const QString &name, bool plain);
    void closeDescriptor();
    void forget();

    QString m_folder;
    QString m_suffix;
    QString m_name;
    int m_descriptor = -1;
    bool m_plain = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
