#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krtest {

// A named pipe in place of a picture file: whatever reads it waits until the test writes.
inline bool makePipe(const QString &path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Appends what the reading end of a pipe holds; answers the last read's result (0: no writer has
// it open, -1 with EAGAIN: a writer may still write).
inline ssize_t readPipe(int pipe, QByteArray &data)
{
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipe, buffer, sizeof buffer)) > 0)
        data.append(buffer, int(got));
    return got;
}

// The writing end of a named pipe. It opens only once a reader has the pipe open; closing it
// gives the reader its end of file, which it also does on destruction, so that a test that fails
// half-way never leaves a reader waiting.
class PipeWriter
{
public:
    explicit PipeWriter(const QString &path)
        : m_path(QFile::encodeName(path))
    { }
    ~PipeWriter()
    {
        open();
        close();
    }
    PipeWriter(const PipeWriter &) = delete;
    PipeWriter &operator=(const PipeWriter &) = delete;

    // Answers true from then on once it has opened.
    bool open()
    {
        if (m_fd < 0)
            m_fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        return m_fd >= 0;
    }

    bool write(const QByteArray &bytes)
    {
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Puts the file at replacement under the pipe's name, then closes: the reader gets its end
    // of file, and whatever opens the name afterwards reads that file.
    bool replaceAndClose(const QString &replacement)
    {
        const bool replaced
            = ::rename(QFile::encodeName(replacement).constData(), m_path.constData()) == 0;
        close();
        return replaced;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
};

} // namespace krtest
