/*
 * Reads and appends the fixed-size result records of a course's shared results file, and builds
 * per-student and per-level best times from them. ResultsFile holds a read-only descriptor from
 * openSharedFile. A missing file keeps descriptor -1 and reads as zero records. recordCount,
 * readBytes and read count whole records of kResultRecordSize bytes, numbered from 1.
 * appendResultRecord writes one record under a LockedFile and falls back to the pending file when
 * the shared file fails. loadResults reads the newest records, merges this computer's pending ones
 * and refills a LoadedResults, whose touched_ list lets clear reset only the slots that were set.
 */
#include "records/resultsfile.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/lockedfile.h"
#include "platform/random.h"
#include "platform/sharedread.h"
#include "records/pendingresults.h"
#include "records/resultsrewrite.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace vc {

// The folder is joined without adding a separator, so it must already end in one: "/data/c/" gives
// "/data/c/成績累積データ.dat".
QString resultsFilePath(const QString& courseFolder)
{
    return courseFolder + QStringLiteral("成績累積データ.dat");
}

ResultsFile::ResultsFile(const QString& path)
    : path_(path)
{
    const QByteArray native = QFile::encodeName(path_);
    fd_ = openSharedFile(native.constData(), O_RDONLY | O_CLOEXEC, 0);
    // ENOENT is not an error here: fd_ stays -1 and the object stands for an empty file, so a
    // course with no results yet loads nothing.
    if (fd_ < 0 && errno != ENOENT)
        throw DataError(fileMessage(path_, QStringLiteral("を読めません。")));
    // A folder or a device in the file's place has no records to read (and
    // no length that counts them).
    struct stat info {};
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd_);
        fd_ = -1;
        throw DataError(fileMessage(path_, QStringLiteral("を読めません。")));
    }
}

ResultsFile::~ResultsFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The source gets -1, so only the new object closes the descriptor in its destructor.
ResultsFile::ResultsFile(ResultsFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1))
{
}

qint64 ResultsFile::recordCount() const
{
    if (fd_ < 0)
        return 0;
    // A seek to the end asks the file server; fstat on a cifs mount may
    // answer from a cache a second old.
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0)
        throw DataError(fileMessage(path_, QStringLiteral("の大きさを調べられません。")));
    // Integer division drops a partly written last record: a file two and a half records long
    // counts as 2.
    return static_cast<qint64>(end) / kResultRecordSize;
}

QByteArray ResultsFile::readBytes(qint64 first, qint64 count)
{
    const qint64 available = recordCount();
    // Records are numbered from 1; first is raised to 1 and count is cut to the records that
    // remain. With 10 records, first 8 and count 5 read records 8 to 10 from offset 7 ×
    // kResultRecordSize. A first past the end gives count <= 0 and an empty result.
    first = std::max<qint64>(first, 1);
    count = std::min(count, available - first + 1);
    if (fd_ < 0 || count <= 0)
        return {};
    QByteArray bytes(static_cast<qsizetype>(count * kResultRecordSize), '\0');
    const qint64 got = readShared(fd_, bytes.data(), bytes.size(), (first - 1) * kResultRecordSize);
    if (got < 0)
        throw DataError(fileMessage(path_, QStringLiteral("を読めません。")));
    // The file may have been shortened meanwhile: only whole records count.
    bytes.truncate(static_cast<qsizetype>(got / kResultRecordSize * kResultRecordSize));
    return bytes;
}

std::vector<ResultRecord> ResultsFile::read(qint64 first, qint64 count)
{
    // Each kResultRecordSize slice of the whole-record bytes becomes one decoded record, in file
    // order.
    const QByteArray bytes = readBytes(first, count);
    std::vector<ResultRecord> records;
    records.reserve(static_cast<size_t>(bytes.size() / kResultRecordSize));
    for (qsizetype at = 0; at < bytes.size(); at += kResultRecordSize)
        records.push_back(decodeResultRecord(bytes.constData() + at));
    return records;
}

ResultsFile openResultsFile(const QString& courseFolder)
{
    return ResultsFile(resultsFilePath(courseFolder));
}

ResultRecord makeResultRecord(const ResultDestination& destination, qint16 level, qint32 resultSeconds, const Clock& clock)
{
    ResultRecord record;
    record.runDate = dayNumber(clock.today());
    record.runTime = dayFraction(clock.timeOfDay());
    record.studentNumber = destination.studentNumber;
    record.level = level;
    record.seconds = resultSeconds;
    // The school code must encode in Shift-JIS; otherwise a DataError names the results file.
    record.reserved3 = newRecordTag(destination.tagSource);
    if (!schoolCodeField(destination.schoolCode, &record.schoolCode))
        throw DataError(fileMessage(resultsFilePath(destination.courseFolder),
                                    QStringLiteral("に学校コード「%1」を書けません（Shift-JIS にない文字があります）。").arg(destination.schoolCode)));
    return record;
}

StoredIn appendResultRecord(const ResultDestination& destination, qint16 level, qint32 resultSeconds, const Clock& clock)
{
    // The record is built and encoded before the try, so a school-code error propagates even when
    // a pending file is set and is never stored anywhere.
    const QByteArray bytes = encodeResultRecord(makeResultRecord(destination, level, resultSeconds, clock));
    const QString path = resultsFilePath(destination.courseFolder);
    try {
        LockedFile file(path, destination.lockWait, destination.whileWaiting);
        // Under the lock, an interrupted rewrite is finished first, and then the pending records
        // are delivered, so they land ahead of this new one.
        completeInterruptedRewrite(file);
        if (!destination.pendingFile.isEmpty())
            deliverPendingRecords(file, destination.pendingFile);
        // writeAt returns once the run is durable, before the unlock.
        file.writeAt(file.size() / kResultRecordSize * kResultRecordSize, bytes);
        file.close();
        return StoredIn::ResultsFile;
    } catch (const DataError& e) {
        // With no pending file there is nowhere else to store the record, so the shared file's
        // error goes to the caller.
        if (destination.pendingFile.isEmpty())
            throw;
        try {
            addPendingRecord(destination.pendingFile, bytes);
        } catch (const DataError&) {
            throw e;  // stored nowhere: the shared file's problem is the one to tell
        }
        return StoredIn::PendingFile;
    }
}

// bestTime_ is a flat kLevelRows × kStudentRows table, and every cell starts as kNoTime.
LoadedResults::LoadedResults()
    : bestTime_(static_cast<size_t>(kLevelRows) * kStudentRows, kNoTime)
{
    records_.reserve(kLoadedRecordLimit);
    touched_.reserve(kLoadedRecordLimit);
    levelBestTime_.fill(kNoTime);
}

void LoadedResults::clear()
{
    records_.clear();
    // Only the slots listed in touched_ are reset, not the whole table; a slot listed twice is
    // simply reset twice.
    for (quint32 slot : touched_)
        bestTime_[slot] = kNoTime;
    touched_.clear();
    levelBestTime_.fill(kNoTime);
}

void LoadedResults::setBestTime(int level, int student, qint32 seconds)
{
    // Out-of-range levels or students are ignored silently.
    if (!isLevelSlot(level) || !isStudentSlot(student))
        return;
    const size_t slot = index(level, student);
    bestTime_[slot] = seconds;
    touched_.push_back(static_cast<quint32>(slot));
}

void LoadedResults::setLevelBestTime(int level, qint32 seconds)
{
    if (isLevelSlot(level))
        levelBestTime_[static_cast<size_t>(level)] = seconds;
}

void loadResults(const QString& courseFolder, LoadedResults& results)
{
    ResultsFile file = openResultsFile(courseFolder);
    // The newest records: the window always ends at the last complete record.
    const qint64 count = file.recordCount();
    // With 5000 records and a limit of 2000, first is 3001 and 2000 records are read. An empty or
    // missing file gives first 1 and count 0.
    const qint64 first = std::max<qint64>(1, count - kLoadedRecordLimit + 1);
    QByteArray bytes = file.readBytes(first, count - first + 1);
    // Runs of this computer still waiting to reach the file count as its newest.
    if (!results.pendingFile_.isEmpty()) {
        std::vector<QByteArray> pending;
        try {
            pending = readPendingRecords(results.pendingFile_);
        } catch (const DataError&) {
            // Unreadable now: the next delivery reports it.
        }
        if (!pending.empty()) {
            // Records are compared byte for byte, so a pending record that already reached the
            // file is skipped, and so is a second copy inside the pending list.
            std::unordered_set<std::string> present;
            for (qsizetype at = 0; at < bytes.size(); at += kResultRecordSize)
                present.insert(std::string(bytes.constData() + at, kResultRecordSize));
            for (const QByteArray& r : pending)
                if (present.insert(r.toStdString()).second)
                    bytes += r;
            const qsizetype limit = qsizetype(kLoadedRecordLimit) * kResultRecordSize;
            // Pending records were appended as the newest, so trimming from the front keeps the
            // newest kLoadedRecordLimit records.
            if (bytes.size() > limit)
                bytes.remove(0, bytes.size() - limit);
        }
    }

    results.clear();
    for (qsizetype at = 0; at < bytes.size(); at += kResultRecordSize) {
        const ResultRecord r = decodeResultRecord(bytes.constData() + at);
        if (!isLevelSlot(r.level) || !isStudentSlot(r.studentNumber))
            continue;
        const size_t slot = LoadedResults::index(r.level, r.studentNumber);
        // A slot joins touched_ only the first time it leaves kNoTime, so clear resets each slot
        // once.
        if (r.seconds < results.bestTime_[slot]) {
            if (results.bestTime_[slot] == kNoTime)
                results.touched_.push_back(static_cast<quint32>(slot));
            results.bestTime_[slot] = r.seconds;
        }
        // The level's best over students 1 to 1000 is the lowest of their best times.
        if (r.level >= 1 && r.studentNumber >= 1 && r.studentNumber <= 1000) {
            qint32& levelBest = results.levelBestTime_[static_cast<size_t>(r.level)];
            levelBest = std::min(levelBest, r.seconds);
        }
        // Only records with a non-negative date, a non-zero student and a level of at least 1 are
        // kept in records_, even though their times still count as best times above.
        if (r.runDate >= 0 && r.studentNumber != 0 && r.level >= 1)
            results.records_.push_back({r.runDate, r.runTime, r.studentNumber, r.level, r.seconds});
    }
}

} // namespace vc
