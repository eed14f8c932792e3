/*
 * Gives one writer at a time, across computers, read and write access to a shared file: the
 * constructor opens it through openSharedFile and polls for an open-file-description lock on a
 * single far-off byte, and only then may size, readAt, readExactly, writeAt, cut and sync be used.
 * Every call checks the descriptor and throws DataError naming the file, so any call after close()
 * fails. close(), called by the destructor too, drops the lock before the descriptor.
 * appendFixedRecord shows the whole sequence: lock, measure, write, release.
 */
#include "lockedfile.h"

#include "errors.h"
#include "sharedread.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace vc {
namespace {

// Locking and unlocking use this same one-byte range, so F_UNLCK in close() releases exactly the
// byte the constructor locked.
struct flock writerLock(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(kWriterLockOffset);
    lock.l_len = 1;
    lock.l_pid = 0;  // required by open-file-description locks
    return lock;
}

[[noreturn]] void fail(const QString& path, const QString& problem)
{
    throw DataError(fileMessage(path, problem));
}

} // namespace

LockedFile::LockedFile(const QString& path, std::chrono::milliseconds wait, const LockWaitCallback& whileWaiting,
                       bool create)
    : path_(path)
{
    const QByteArray native = QFile::encodeName(path);
    // Also sets onShare_, which later decides whether size() confirms the length by reading.
    fd_ = openSharedFile(native.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666, &onShare_);
    if (fd_ < 0)
        fail(path_, QStringLiteral("を開けません。"));

    // Polled rather than blocking, so a computer that stays locked (or a lock
    // the server never hands back) is reported instead of hanging the drill.
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + wait;
    auto nextReport = started;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        struct flock lock = writerLock(F_WRLCK);
        // F_OFD_SETLK does not wait: it fails at once while another description holds the byte, so
        // this loop does the waiting.
        if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0)
            break;
        const int error = errno;
        // EAGAIN and EACCES mean another holder has the byte and EINTR means an interrupted call,
        // so these go round again; any other error cannot be cured by waiting.
        if (error != EAGAIN && error != EACCES && error != EINTR) {
            ::close(fd_);
            fd_ = -1;
            fail(path_, QStringLiteral("をロックできません。"));
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            ::close(fd_);
            fd_ = -1;
            throw LockTimeout(fileMessage(path_, QStringLiteral("は他のコンピューターが書き込み中のため、書き込めませんでした。"
                                                                "しばらく待ってから、もう一度やり直してください。")));
        }
        // nextReport starts at `started`, so the first refusal reports at once; later reports are
        // at least 250 ms apart.
        if (whileWaiting && now >= nextReport) {
            try {
                whileWaiting(std::chrono::duration_cast<std::chrono::milliseconds>(now - started));
            } catch (...) {
                ::close(fd_);
                fd_ = -1;
                throw;
            }
            nextReport = now + std::chrono::milliseconds(250);
        }
        std::this_thread::sleep_for(pause);
        // Sleeps grow 200, 400, 800, 1600, 3200, 6400 µs and then stay at 10 ms, so a short hold
        // is noticed quickly without spinning through a long one.
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
}

LockedFile::~LockedFile()
{
    close();
}

void LockedFile::close()
{
    // Returns when already closed, so the destructor after an explicit close() does nothing.
    if (fd_ < 0)
        return;
    struct flock unlock = writerLock(F_UNLCK);
    ::fcntl(fd_, F_OFD_SETLK, &unlock);
    ::close(fd_);
    fd_ = -1;
}

qint64 LockedFile::size() const
{
    // A closed file gives -1 here and so reaches the same failure as a failed seek.
    const off_t end = fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_END);
    if (end < 0)
        fail(path_, QStringLiteral("の大きさを調べられません。"));
    return onShare_ ? lengthByReading(end) : static_cast<qint64>(end);
}

// Reads without a read lease go to the server and stop at its end of file,
// whatever length the client believes. Looks back from `believed` in growing
// steps for the last bytes the file really has, then reads on to its end.
qint64 LockedFile::lengthByReading(qint64 believed) const
{
    // For example, believed 10000 with the file really 8000: from is 5904, the read gets 2096
    // bytes, and 8000 is returned; with the file really 3000, nothing comes from 5904, so step
    // grows to 32768, from falls to 0, and reading from 0 gives 3000.
    QByteArray buffer(65536, '\0');
    qint64 step = 4096;
    for (;;) {
        const qint64 from = std::max<qint64>(0, believed - step);
        qint64 at = from;
        for (;;) {
            const qint64 got = readShared(fd_, buffer.data(), buffer.size(), at);
            if (got < 0)
                fail(path_, QStringLiteral("の大きさを調べられません。"));
            at += got;
            if (got < buffer.size())
                break;
        }
        if (at > from || from == 0)
            return at;
        step *= 8;
    }
}

QByteArray LockedFile::readAt(qint64 offset, qint64 count) const
{
    if (fd_ < 0)
        fail(path_, QStringLiteral("を読めません（閉じられています）。"));
    // A negative count gives an empty buffer rather than a bad size.
    QByteArray bytes(static_cast<qsizetype>(std::max<qint64>(count, 0)), '\0');
    const qint64 got = readShared(fd_, bytes.data(), bytes.size(), offset);
    if (got < 0)
        fail(path_, QStringLiteral("を読めません。"));
    bytes.truncate(static_cast<qsizetype>(got));
    return bytes;
}

QByteArray LockedFile::readExactly(qint64 offset, qint64 count) const
{
    QByteArray bytes = readAt(offset, count);
    if (bytes.size() != count)
        fail(path_, QStringLiteral("を読めません（途中で終わっています）。"));
    return bytes;
}

void LockedFile::writeAt(qint64 offset, const QByteArray& bytes)
{
    writeAt(offset, bytes.constData(), bytes.size());
}

void LockedFile::writeAt(qint64 offset, const char* data, qint64 count)
{
    if (fd_ < 0)
        fail(path_, QStringLiteral("に書き込めません（閉じられています）。"));
    // The length before writing lets a failed write cut the file back: with 1000 bytes and a
    // failure while writing at 1000, the file returns to 1000.
    const qint64 sizeBefore = size();
    qint64 done = 0;
    while (done < count) {
        // pwrite may write fewer bytes than asked, so the loop writes on from `done` until all are
        // out.
        const ssize_t put = ::pwrite(fd_, data + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // Disk full or the share gone: cut off whatever part grew the
            // file, so readers and the next writer find only whole records.
            if (offset + done > sizeBefore && ::ftruncate(fd_, static_cast<off_t>(sizeBefore)) != 0) {
                // Nothing more can be done; the message below says the write failed.
            }
            fail(path_, QStringLiteral("に書き込めません。"));
        }
        done += put;
    }
    // The data is flushed before returning, so the next holder of the lock on any computer reads
    // it.
    if (::fdatasync(fd_) != 0)
        fail(path_, QStringLiteral("に書き込めません（ファイルサーバーやディスクに届きません）。"));
}

void LockedFile::cut(qint64 length)
{
    int result;
    // A closed file gives -1 and ends the loop, since errno is then not EINTR unless an earlier
    // call left it so.
    do {
        result = fd_ < 0 ? -1 : ::ftruncate(fd_, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        fail(path_, QStringLiteral("の長さを変えられません。"));
    // A new length is metadata, which fdatasync may leave out, so the full fsync is used.
    sync(true);
}

void LockedFile::sync(bool metadata)
{
    if (fd_ < 0 || (metadata ? ::fsync(fd_) : ::fdatasync(fd_)) != 0)
        fail(path_, QStringLiteral("に書き込めません（ファイルサーバーやディスクに届きません）。"));
}

qint64 appendFixedRecord(const QString& path, const QByteArray& record, std::chrono::milliseconds wait)
{
    LockedFile file(path, wait);
    // For a file of 1000 bytes and 64-byte records, number is 15 and the record goes to 960, over
    // the 40-byte incomplete tail.
    const qint64 number = file.size() / record.size();
    file.writeAt(number * record.size(), record);
    file.close();
    return number;
}

} // namespace vc
