#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The target's name and folder in the encoding the system calls take.
struct Target {
    explicit Target(const QString& path)
    {
        const QFileInfo info(path);
        file = QFile::encodeName(info.absoluteFilePath());
        folder = QFile::encodeName(info.absolutePath());
        name = QFile::encodeName(info.fileName());
    }
    QByteArray file;
    QByteArray folder;
    QByteArray name;
};

// An errno value when the target itself forbids replacing it, else 0.
// rename() would replace a write-protected file, but its owner protected it
// so that it stays as it is.
int CheckTarget(const Target& target, struct stat& existing, bool& exists)
{
    exists = ::stat(target.file.constData(), &existing) == 0;
    if (!exists)
        return 0;
    if (S_ISDIR(existing.st_mode))
        return EISDIR;
    return ::access(target.file.constData(), W_OK) == 0 ? 0 : errno;
}

// Opens a new temporary file beside the target and returns its descriptor,
// or -1 with errno set. Random names keep concurrent writers, and stale
// leftovers of a crash, out of each other's way.
int CreateTemporary(const Target& target, QByteArray& tempPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = target.folder + "/." + target.name + ".tmp-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int WriteAll(int fd, QByteArrayView contents)
{
    const char* data = contents.data();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

// The rename is only durable once the folder's entry reaches the disk. The
// new file is already in place when this runs, so a failure here (some file
// systems refuse fsync on folders) is no reason to report the write failed.
void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileFailure ReplaceFileAtomically(const QString& path, QByteArrayView contents)
{
    const Target target(path);
    struct stat existing {};
    bool exists = false;
    if (const int refused = CheckTarget(target, existing, exists))
        return qt_error_string(refused);

    QByteArray tempPath;
    const int fd = CreateTemporary(target, tempPath);
    if (fd < 0)
        return qt_error_string(errno);
    int error = WriteAll(fd, contents);
    if (!error && exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // Some file systems report failed writes only when the file is closed.
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(tempPath.constData(), target.file.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(tempPath.constData());
        return qt_error_string(error);
    }
    SyncFolder(target.folder);
    return std::nullopt;
}

FileFailure CheckFileReplaceable(const QString& path)
{
    const Target target(path);
    struct stat existing {};
    bool exists = false;
    if (const int refused = CheckTarget(target, existing, exists))
        return qt_error_string(refused);

    QByteArray tempPath;
    const int fd = CreateTemporary(target, tempPath);
    if (fd < 0)
        return qt_error_string(errno);
    ::close(fd);
    ::unlink(tempPath.constData());
    return std::nullopt;
}
