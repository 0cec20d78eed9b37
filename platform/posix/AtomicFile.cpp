#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary file is locked only once it exists; until then its age tells
// that a writer has just made it.
constexpr time_t LeftoverAgeSeconds = 60;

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

// A new temporary file beside the target, for replacing it.
struct Temporary {
    int fd = -1;
    int error = 0; // errno value when fd is -1
    QByteArray path;
    bool targetExists = false;
    mode_t targetMode = 0;
};

// rename() would replace a write-protected file too, but its owner protected
// it so that it stays as it is. Random names keep concurrent writers, and
// stale leftovers of a crash, out of each other's way.
Temporary OpenTemporary(const Target& target)
{
    Temporary temp;
    struct stat existing {};
    temp.targetExists = ::stat(target.file.constData(), &existing) == 0;
    temp.targetMode = existing.st_mode;
    if (temp.targetExists && S_ISDIR(existing.st_mode)) {
        temp.error = EISDIR;
        return temp;
    }
    if (temp.targetExists && ::access(target.file.constData(), W_OK) != 0) {
        temp.error = errno;
        return temp;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The pattern RemoveLeftoverTemporaries() looks for.
        temp.path = target.folder + "/." + target.name + ".tmp-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        temp.fd = ::open(temp.path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temp.fd >= 0) {
            // Held until the file is closed: it is in use, no leftover.
            ::flock(temp.fd, LOCK_EX);
            return temp;
        }
        temp.error = errno;
        if (temp.error != EEXIST)
            break;
    }
    return temp;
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
    const Temporary temp = OpenTemporary(target);
    if (temp.fd < 0)
        return qt_error_string(temp.error);
    int error = WriteAll(temp.fd, contents);
    if (!error && temp.targetExists && ::fchmod(temp.fd, temp.targetMode & 07777) != 0)
        error = errno;
    if (!error && ::fsync(temp.fd) != 0)
        error = errno;
    // Some file systems report failed writes only when the file is closed.
    if (::close(temp.fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.path.constData(), target.file.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temp.path.constData());
        return qt_error_string(error);
    }
    SyncFolder(target.folder);
    return std::nullopt;
}

FileFailure CheckFileReplaceable(const QString& path)
{
    const Temporary temp = OpenTemporary(Target(path));
    if (temp.fd < 0)
        return qt_error_string(temp.error);
    ::close(temp.fd);
    ::unlink(temp.path.constData());
    return std::nullopt;
}

void RemoveLeftoverTemporaries(const QString& folder)
{
    // The names OpenTemporary() gives; 2^64 takes 13 digits in base 36.
    static const QRegularExpression ours(QStringLiteral(R"(\A\..+\.tmp-[0-9a-z]{1,13}\z)"));
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!ours.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
            && status.st_mtime < ::time(nullptr) - LeftoverAgeSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}
