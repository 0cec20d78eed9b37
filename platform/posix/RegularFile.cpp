#include "posix/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Nothing at the path: also when a part of the folder path is a file.
FileFailure UnlessMissing(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return std::nullopt;
    return qt_error_string(error);
}

QString TooLarge(qint64 maxSize)
{
    return QStringLiteral("größer als %1 Bytes").arg(maxSize);
}

FileFailure Refusal(const struct stat& status, qint64 maxSize)
{
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("keine gewöhnliche Datei");
    if (status.st_size > maxSize)
        return TooLarge(maxSize);
    return std::nullopt;
}

} // namespace

FileContents ReadRegularFile(const QString& path, qint64 maxSize)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // Looked at before it is opened: opening some devices already does something.
    if (::stat(name.constData(), &status) != 0)
        return {{}, UnlessMissing(errno)};
    if (FileFailure refused = Refusal(status, maxSize))
        return {{}, refused};
    // Without blocking, should a pipe have taken the file's place meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {{}, UnlessMissing(errno)};
    FileContents contents;
    if (::fstat(fd, &status) != 0)
        contents.failure = qt_error_string(errno);
    else
        contents.failure = Refusal(status, maxSize);
    // One byte more than allowed tells a file that grew meanwhile.
    while (!contents.failure && contents.bytes.size() <= maxSize) {
        char buffer[65536];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            contents.failure = qt_error_string(errno);
        if (got <= 0)
            break;
        contents.bytes.append(buffer, got);
    }
    if (!contents.failure && contents.bytes.size() > maxSize)
        contents.failure = TooLarge(maxSize);
    ::close(fd);
    if (contents.failure)
        contents.bytes.clear();
    return contents;
}
