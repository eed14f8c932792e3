/*
 * Opens and reads files on network mounts so that reads reach the file server: openSharedFile
 * reopens a file on an SMB or NFS mount with O_DIRECT, and readShared reads through the system
 * pread, or the one set by setSharedPreadForTests, waiting out reads refused over a lock.
 */
#include "sharedread.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace vc {
namespace {

// Shared by every readShared call in the process that passes no pread of its own.
PreadFunction testPread = nullptr;

} // namespace

void setSharedPreadForTests(PreadFunction pread)
{
    testPread = pread;
}

bool isLockRefusal(int error)
{
    return error == EACCES || error == EAGAIN;
}

namespace {

bool isSmbShare(int fd)
{
    struct statfs info {};
    if (fstatfs(fd, &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
        return true;
    default:
        return false;
    }
}

bool isNfsShare(int fd)
{
    struct statfs info {};
    return fstatfs(fd, &info) == 0 && static_cast<unsigned long>(info.f_type) == 0x6969UL;
}

} // namespace

int openSharedFile(const char* path, int flags, mode_t mode, bool* onShare)
{
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    // A failed open leaves shared false, so the -1 and its errno are returned as they are.
    const bool shared = fd >= 0 && (isSmbShare(fd) || isNfsShare(fd));
    if (onShare)
        *onShare = shared;
    if (!shared)
        return fd;
    // The file exists now: the second open neither creates nor truncates.
    int direct;
    do {
        // O_CREAT, O_EXCL and O_TRUNC are dropped because the first open already made the file;
        // O_EXCL would otherwise fail against it.
        direct = ::open(path, (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_DIRECT, mode);
    } while (direct < 0 && errno == EINTR);
    if (direct < 0)
        return fd;  // a mount that refuses O_DIRECT: the cached reads are all there is
    ::close(fd);
    return direct;
}

qint64 readShared(int fd, char* buffer, qint64 count, qint64 offset, std::chrono::milliseconds patience,
                  PreadFunction pread)
{
    if (!pread)
        pread = testPread ? testPread : ::pread;
    // The deadline is fixed once, so `patience` covers the whole call, not each refused read.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, buffer + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
        if (got > 0) {
            done += got;
            continue;
        }
        // A read of zero bytes is the end of the file: the bytes read so far are returned.
        if (got == 0)
            break;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (!isLockRefusal(error) || std::chrono::steady_clock::now() >= deadline) {
            // errno is put back as the read left it, since the clock call in between may change
            // it.
            errno = error;
            return -1;
        }
        // A writer of another program holds the range: writes take
        // milliseconds, so look again soon.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done;
}

} // namespace vc
