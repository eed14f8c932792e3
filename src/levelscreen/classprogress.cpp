/*
 * Builds the class progress table from the statistics, loaded results and roster, orders its rows
 * for a view, and turns cells and rows into texts, colours and a CSV file. buildClassProgress
 * fixes the level columns first, then walks the students in the name list's order, skips those the
 * grade filter rejects, and appends one row plus exactly one cell per level column, so cells_
 * stays row-major and in step with rows. progressOrder and clearedCounts read a finished table and
 * return or take indices into rows, which the CSV writer also takes. The CSV bytes are built in
 * full before the file is opened and committed.
 */
#include "levelscreen/classprogress.h"

#include "drill/drillsession.h"
#include "levelscreen/levelcolumn.h"
#include "platform/clock.h"
#include "platform/csv.h"
#include "platform/errors.h"
#include "records/resultsfile.h"
#include "records/statistics.h"
#include "startup/appstate.h"
#include "students/namelist.h"
#include "students/roster.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <tuple>

namespace vc {
namespace {

// Reads the statistics pass's figures for one level and student and classes them. Cleared is
// tested first, so a cleared level stays Cleared however many runs it has; without any valid run
// the cell keeps the default NotPractised.
ProgressCell judgeCell(const StandardsTable& standards, const Statistics& statistics, int level, int student)
{
    const LevelFigures& f = statistics.at(level, student);
    ProgressCell cell;
    cell.judgeRuns = f.judgeRuns;
    cell.judgePoints = f.judgePoints;
    // The level screen's own predicates, so the table never disagrees with it.
    cell.overPractised = isOverPractised(standards, statistics, level, student);
    if (isLevelCleared(standards, statistics, level, student))
        cell.state = ProgressState::Cleared;
    else if (f.validRuns > 0)
        cell.state = ProgressState::Practised;
    return cell;
}

// The rank of a cell in the ascending order of a level column.
int cellRank(const ProgressCell& c) { return static_cast<int>(c.state) * 2 + (c.overPractised ? 1 : 0); }

} // namespace

ClassProgress buildClassProgress(const ClassProgressInput& input)
{
    ClassProgress table;
    // Today becomes a day number here so the week window and idle() compare it directly with
    // record run dates.
    table.today = dayNumber(input.today);

    // levelNames holds an unused entry 0, so size-1 is the highest level; a list holding only
    // entry 0 or nothing gives n = 0 and no level columns.
    const int n = std::clamp(static_cast<int>(input.levelNames.size()) - 1, 0, kMaxLevel);
    for (int level = 1; level <= n; ++level) {
        const QString& name = input.levelNames[static_cast<size_t>(level)];
        if (isPracticeLevel(name))
            continue;
        const StandardsRow* row = input.standards.level(level);
        // A level without a standards row still gets a column, with a default-built StandardsRow.
        table.levels.push_back({level, name, row ? *row : StandardsRow{}});
    }

    // The week's runs and the last run come from the loaded records, counted
    // as the statistics pass counts its periods.
    std::vector<int> weekRuns(kStudentRows, 0);
    // -1 marks a student with no run at all; any real day number replaces it through the max
    // below.
    std::vector<double> lastRun(kStudentRows, -1);
    // Example: today 100 gives 93, and a run counts only if dated after it, so days 94 to 100
    // (today and the six before) make the week.
    const double weekAfter = table.today - kProgressWeekDays;
    for (const LoadedRecord& r : input.results.records()) {
        // Records outside the fixed level and student ranges would index past the vectors, so they
        // are dropped before any counting.
        if (r.level < 1 || r.level >= kLevelRows || r.studentNumber < 1 || r.studentNumber >= kStudentRows)
            continue;
        const size_t s = static_cast<size_t>(r.studentNumber);
        if (r.runDate > weekAfter && isValidRun(r.seconds))
            ++weekRuns[s];
        // The last run date takes every record in range, valid or not, while the week count above
        // takes only valid runs.
        lastRun[s] = std::max(lastRun[s], r.runDate);
    }

    // Indexed by student number, not by list position; numbers outside 1..kStudentRows-1 keep a
    // default-built entry.
    std::vector<NameListFigures> figures(kStudentRows);
    for (const ListedStudent& s : input.students)
        if (s.number >= 1 && s.number < kStudentRows)
            figures[static_cast<size_t>(s.number)] = studentFigures(input.statistics, s.number);

    const std::vector<size_t> order = nameListOrder(input.students, figures, DisplayMode::RunsTodayAndSoFar);
    table.rows.reserve(order.size());
    // An upper bound: students the grade filter drops add no cells.
    table.cells_.reserve(order.size() * table.levels.size());
    for (size_t k : order) {
        const ListedStudent& s = input.students[k];
        if (s.number < 1 || s.number >= kStudentRows)
            continue;
        // Every cell for a row is pushed only after both checks pass, which keeps cells_ row-major
        // with no gaps.
        if (!passesGradeFilter(input.gradeFilter, gradeNumber(input.schoolYear, s.birthYear)))
            continue;
        const size_t number = static_cast<size_t>(s.number);
        ProgressRow row;
        row.student = s.number;
        row.name = s.name;
        row.classLabel = s.classLabel;
        row.todayRuns = figures[number].todayRuns;
        row.totalPoints = figures[number].totalPoints;
        row.weekRuns = weekRuns[number];
        row.lastRunDate = lastRun[number];
        for (const ProgressLevel& level : table.levels) {
            const ProgressCell cell = judgeCell(input.standards, input.statistics, level.level, s.number);
            // The highest cleared level number, not the end of an unbroken run of cleared levels:
            // clearing 3 and 7 but not 5 gives 7.
            if (cell.state == ProgressState::Cleared)
                row.highestCleared = std::max(row.highestCleared, level.level);
            table.cells_.push_back(cell);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

ClassProgress buildClassProgress(const AppState& state, const QString& gradeFilter)
{
    // The course's level count is clamped before slicing, and n+1 names are copied so entry 0
    // stays and levels 1..n can be indexed.
    const int n = std::clamp<int>(state.course.LevelCount, 0, kMaxLevelCount);
    const std::vector<QString> names(state.LevelNames.begin(), state.LevelNames.begin() + n + 1);
    const std::vector<ListedStudent> students = listedStudents(state.roster);
    // Without a clock service the system date is used.
    const QDate today = state.services.clock ? state.services.clock->today() : QDate::currentDate();
    const ClassProgressInput input{state.standards, state.statistics, state.loadedResults, students,
                                   state.roster.SchoolYear, gradeFilter, names, today};
    return buildClassProgress(input);
}

// ---- Orders -----------------------------------------------------------------

std::vector<int> progressOrder(const ClassProgress& table, const ProgressView& view)
{
    // Indices into rows, which are already in the name list's order; the idle filter only removes
    // entries and keeps that order.
    std::vector<int> shown;
    shown.reserve(table.rows.size());
    for (size_t r = 0; r < table.rows.size(); ++r)
        if (!view.idleOnly || table.idle(r))
            shown.push_back(static_cast<int>(r));

    // Keys first: the sort then compares plain numbers.
    using Key = std::tuple<qint64, qint64>;
    // Sized to all rows and indexed by row, so the comparators can look keys up by the row numbers
    // they sort.
    std::vector<Key> keys(table.rows.size());
    const bool levelSort = view.sort == ProgressSort::Level && view.levelColumn >= 0
        && static_cast<size_t>(view.levelColumn) < table.levels.size();
    for (int r : shown) {
        const ProgressRow& row = table.rows[static_cast<size_t>(r)];
        // The default key is the row's own index, so NameList, and a Level sort whose column is
        // out of range, order rows by their name list position.
        Key key{r, 0};
        switch (view.sort) {
        case ProgressSort::NameList: break;
        case ProgressSort::TodayRuns: key = {row.todayRuns, 0}; break;
        case ProgressSort::WeekRuns: key = {row.weekRuns, 0}; break;
        case ProgressSort::TotalPoints: key = {row.totalPoints, 0}; break;
        // Day numbers are whole days: the date alone orders them.
        case ProgressSort::LastRun: key = {row.lastRunDate < 0 ? std::numeric_limits<qint64>::min() : static_cast<qint64>(row.lastRunDate), 0}; break;
        case ProgressSort::HighestCleared: key = {row.highestCleared, 0}; break;
        case ProgressSort::Level:
            if (levelSort) {
                const ProgressCell& c = table.cell(static_cast<size_t>(r), static_cast<size_t>(view.levelColumn));
                // The rank decides first and the period's points only break ties between cells of
                // the same rank.
                key = {cellRank(c), c.judgePoints};
            }
            break;
        }
        keys[static_cast<size_t>(r)] = key;
    }
    // Stable, over rows in the name list's order: ties keep that order both ways.
    if (view.descending)
        std::stable_sort(shown.begin(), shown.end(), [&keys](int a, int b) { return keys[static_cast<size_t>(b)] < keys[static_cast<size_t>(a)]; });
    else
        std::stable_sort(shown.begin(), shown.end(), [&keys](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
    return shown;
}

std::vector<int> clearedCounts(const ClassProgress& table, const std::vector<int>& shown)
{
    // One counter per level column; only the rows passed in are counted, so a filtered view counts
    // only its own students.
    std::vector<int> counts(table.levels.size(), 0);
    for (int r : shown)
        for (size_t c = 0; c < table.levels.size(); ++c)
            if (table.cell(static_cast<size_t>(r), c).state == ProgressState::Cleared)
                ++counts[c];
    return counts;
}

// ---- Texts ------------------------------------------------------------------

namespace {

constexpr unsigned kClearedColour = 0xC8F0C8;    // 0xBBGGRR
constexpr unsigned kPractisedColour = 0xB8F4FF;
constexpr unsigned kOverColour = 0xC0C0FF;
constexpr unsigned kNotPractisedColour = 0xF4F4F4;

const QString kClearedMark = QStringLiteral("◎");
const QString kPractisedMark = QStringLiteral("△");
const QString kOverMark = QStringLiteral("禁");

} // namespace

// Example: a practised, over-practised cell with 3 runs and 25 points gives the practised mark,
// then the over mark, then "3/25"; a never-practised over-practised cell shows the over mark
// alone.
QString progressCellText(const ProgressCell& cell)
{
    QString text;
    if (cell.state == ProgressState::Cleared)
        text = kClearedMark;
    else if (cell.state == ProgressState::Practised)
        text = kPractisedMark;
    if (cell.overPractised)
        text += kOverMark;
    if (cell.state == ProgressState::Practised)
        text += QStringLiteral("%1/%2").arg(cell.judgeRuns).arg(cell.judgePoints);
    return text;
}

QString progressCellWords(const ProgressCell& cell)
{
    QString words;
    switch (cell.state) {
    case ProgressState::Cleared: words = QStringLiteral("合格"); break;
    case ProgressState::Practised: words = QStringLiteral("練習中 %1回/%2点").arg(cell.judgeRuns).arg(cell.judgePoints); break;
    case ProgressState::NotPractised: words = QStringLiteral("未練習"); break;
    }
    if (cell.overPractised)
        words += QStringLiteral("・やりすぎ");
    return words;
}

unsigned progressCellColour(const ProgressCell& cell)
{
    // Over-practice is tested before the state, so its colour replaces the green of a cleared
    // level.
    if (cell.overPractised)
        return kOverColour;
    switch (cell.state) {
    case ProgressState::Cleared: return kClearedColour;
    case ProgressState::Practised: return kPractisedColour;
    case ProgressState::NotPractised: break;
    }
    return kNotPractisedColour;
}

QString progressCellDetail(const ProgressLevel& level, const ProgressCell& cell)
{
    // Only the period's runs and points are carried over from the cell; the other figures keep
    // their defaults when periodLine reads them.
    LevelFigures figures;
    figures.judgeRuns = cell.judgeRuns;
    figures.judgePoints = cell.judgePoints;
    return progressCellWords(cell) + QStringLiteral("　") + periodLine(level.standards, figures);
}

const std::vector<ProgressLegendEntry>& progressLegend()
{
    // Built from the same mark and colour constants as the cells, so the legend cannot drift from
    // what the table shows.
    static const std::vector<ProgressLegendEntry> legend{
        {kClearedMark, QStringLiteral("合格（判定期間内）"), kClearedColour},
        {kPractisedMark + QStringLiteral("3/25"), QStringLiteral("練習中（判定期間の回数/点）"), kPractisedColour},
        {kOverMark, QStringLiteral("やりすぎ"), kOverColour},
        {QString(), QStringLiteral("まだ練習していない"), kNotPractisedColour},
    };
    return legend;
}

QString progressDateText(double day)
{
    // Any negative day, such as the -1 of a student without runs, means no run.
    if (day < 0)
        return QStringLiteral("－");
    return dateFromDayNumber(day).toString(QStringLiteral("yyyy/MM/dd"));
}

QString highestClearedText(int level) { return level >= 1 ? QString::number(level) : QStringLiteral("－"); }

const QStringList& progressTotalsHeadings()
{
    static const QStringList headings{QStringLiteral("今日"), QStringLiteral("7日間"), QStringLiteral("累計点"),
                                      QStringLiteral("最終練習日"), QStringLiteral("最高合格")};
    return headings;
}

QString progressTotalText(const ProgressRow& row, int totalColumn)
{
    // The column numbers follow the order of progressTotalsHeadings; any other column yields an
    // empty string.
    switch (totalColumn) {
    case 0: return QString::number(row.todayRuns);
    case 1: return QString::number(row.weekRuns);
    case 2: return QString::number(row.totalPoints);
    case 3: return progressDateText(row.lastRunDate);
    case 4: return highestClearedText(row.highestCleared);
    default: return {};
    }
}

// ---- CSV --------------------------------------------------------------------

QByteArray classProgressCsv(const ClassProgress& table, const std::vector<int>& shown)
{
    QStringList heading{QStringLiteral("生徒番号"), QStringLiteral("学年"), QStringLiteral("名前")};
    for (const ProgressLevel& level : table.levels)
        heading.append(csvTextField(QStringLiteral("%1 %2").arg(level.level).arg(level.name)));
    heading << QStringLiteral("今日の回数") << QStringLiteral("最近7日の回数") << QStringLiteral("今までの点")
            << QStringLiteral("最後の練習日") << QStringLiteral("合格した最高レベル");

    QStringList lines{heading.join(u',')};
    for (int r : shown) {
        // Indices outside rows are skipped rather than trusted.
        if (r < 0 || static_cast<size_t>(r) >= table.rows.size())
            continue;
        const ProgressRow& row = table.rows[static_cast<size_t>(r)];
        QStringList fields{csvField(QString::number(row.student)), csvTextField(row.classLabel), csvTextField(row.name)};
        for (size_t c = 0; c < table.levels.size(); ++c)
            fields.append(csvField(progressCellWords(table.cell(static_cast<size_t>(r), c))));
        fields << csvField(QString::number(row.todayRuns)) << csvField(QString::number(row.weekRuns))
               << csvField(QString::number(row.totalPoints))
               << csvField(row.lastRunDate < 0 ? QString() : progressDateText(row.lastRunDate))
               << csvField(row.highestCleared >= 1 ? QString::number(row.highestCleared) : QString());
        lines.append(fields.join(u','));
    }
    // The byte-order mark is prepended to the UTF-8 text, and the last line also ends in CR LF.
    return QByteArray("\xEF\xBB\xBF") + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QString writeClassProgressCsv(const QString& folder, const ClassProgress& table, const std::vector<int>& shown, const QDateTime& now)
{
    const QString stem = QDir(folder).filePath(kClassProgressTitle + u'_' + now.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    // The path is built before the folder is made so the error can name the file.
    QString path = stem + QStringLiteral(".csv");
    if (!QDir().mkpath(folder))
        throw DataError(fileMessage(path, QStringLiteral("を作るフォルダーを作れません。")));
    // Two saves within a second keep both files.
    for (int k = 2; QFile::exists(path); ++k)
        path = stem + QStringLiteral("-%1.csv").arg(k);
    // The bytes are built before the file is opened; QSaveFile writes to a temporary file, and
    // only commit() replaces the target, so a failed write leaves no partial CSV.
    const QByteArray bytes = classProgressCsv(table, shown);
    QSaveFile file(path);
    // A short write counts as failure as well as a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw DataError(fileMessage(path, QStringLiteral("に書き込めません。")));
    return path;
}

} // namespace vc
