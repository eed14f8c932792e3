#pragma once
#include "records/standards.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace vc {

struct AppState;
struct ClassProgressInput;
struct ListedStudent;
class LoadedResults;
class Statistics;

// The class progress table: every listed student on every level of the
// course, from the same statistics and rules the level screen judges by.

// A student's state on one level. Over-practice is a flag beside it: a
// cleared level is the one the ban usually covers.
enum class ProgressState : quint8 { NotPractised, Practised, Cleared };

struct ProgressCell {
    ProgressState state = ProgressState::NotPractised;
    bool overPractised = false;  // the ban rule, whether or not the cover would show
    qint16 judgeRuns = 0;        // valid runs within the judgement period
    qint32 judgePoints = 0;      // and their points
};

struct ProgressRow {
    qint16 student = 0;
    QString name;            // surrounding blanks removed
    QString classLabel;      // as the name list shows it: "中1"
    qint64 todayRuns = 0;    // valid runs today, every level
    int weekRuns = 0;        // valid runs of the last 7 days (today and the six before)
    qint64 totalPoints = 0;  // points of all time, every level
    double lastRunDate = -1;  // day number of the newest run; below 0 for none
    int highestCleared = 0;  // the highest course level cleared; 0 for none
};

struct ProgressLevel {
    int level = 0;
    QString name;
    StandardsRow standards;  // as the statistics pass judged by
};

// Runs dated within this many days count as the week's; a student without
// one has not practised for this many days or more.
inline constexpr int kProgressWeekDays = 7;

class ClassProgress {
public:
    std::vector<ProgressLevel> levels;  // the course's levels 1..N, practice levels left out
    std::vector<ProgressRow> rows;      // the students the grade filter passes, in the name list's order
    double today = 0;                   // day number of the statistics pass

    const ProgressCell& cell(size_t row, size_t levelColumn) const { return cells_[row * levels.size() + levelColumn]; }
    // No run dated within the last 7 days.
    bool idle(size_t row) const { return !(rows[row].lastRunDate > today - kProgressWeekDays); }

private:
    friend ClassProgress buildClassProgress(const ClassProgressInput& input);
    std::vector<ProgressCell> cells_;  // row-major, levels.size() to a row
};

struct ClassProgressInput {
    const StandardsTable& standards;
    const Statistics& statistics;
    const LoadedResults& results;
    const std::vector<ListedStudent>& students;  // the listed students, any order
    int schoolYear = 0;
    QString gradeFilter;
    const std::vector<QString>& levelNames;  // levels 1..N (entry 0 unused)
    QDate today;
};

ClassProgress buildClassProgress(const ClassProgressInput& input);
// From the program's state as the last statistics pass and roster pass left
// it: the listed students, the course's levels and today's date.
ClassProgress buildClassProgress(const AppState& state, const QString& gradeFilter);

// ---- Orders -----------------------------------------------------------------

enum class ProgressSort { NameList, TodayRuns, WeekRuns, TotalPoints, LastRun, HighestCleared, Level };

struct ProgressView {
    ProgressSort sort = ProgressSort::NameList;
    int levelColumn = 0;       // for ProgressSort::Level: index into levels
    bool descending = false;
    bool idleOnly = false;     // "7日以上練習していない"
};

// The rows shown (indices into rows) in the view's order. Ascending puts
// the students furthest behind first: the fewest runs and points, the
// oldest last run (none before any), the lowest level, and on a level not
// practised, practised, practised too much, cleared, cleared and practised
// too much, then by the period's points. Equal keys keep the name list's order.
std::vector<int> progressOrder(const ClassProgress& table, const ProgressView& view);

// Per level column, how many of the rows shown have cleared it.
std::vector<int> clearedCounts(const ClassProgress& table, const std::vector<int>& shown);

// ---- Texts ------------------------------------------------------------------

// The mark of a cell: "◎" cleared, "△" and the period's runs/points
// ("△3/25") practised, "禁" after either for over-practised, empty for never
// practised.
QString progressCellText(const ProgressCell& cell);
// The same in words, for the CSV file: "合格", "練習中 3回/25点", "未練習",
// with "・やりすぎ" after over-practice.
QString progressCellWords(const ProgressCell& cell);
// Background 0xBBGGRR: green cleared, yellow practised, red over-practised,
// light grey never practised.
unsigned progressCellColour(const ProgressCell& cell);
// What a cell means, for its tool tip: the level screen's period line
// ("最近7日=3回 / 25点") after the state in words.
QString progressCellDetail(const ProgressLevel& level, const ProgressCell& cell);

struct ProgressLegendEntry {
    QString mark;
    QString text;
    unsigned colour = 0;
};
const std::vector<ProgressLegendEntry>& progressLegend();

// "yyyy/MM/dd", or "－" for no run.
QString progressDateText(double day);
// "12", or "－" for none.
QString highestClearedText(int level);

// The headings of the totals, in their column order.
const QStringList& progressTotalsHeadings();
// The total of a row in the column of progressTotalsHeadings.
QString progressTotalText(const ProgressRow& row, int totalColumn);
inline constexpr int kProgressTotals = 5;

inline const QString kClassProgressTitle = QStringLiteral("クラスの進み具合");
inline const QString kIdleFilterText = QStringLiteral("7日以上練習していない");

// ---- CSV --------------------------------------------------------------------

// The rows shown, in their order, as a CSV text for spreadsheets: UTF-8 with
// a byte-order mark, CR LF; a heading line, then per student number, class,
// name, one column per level (progressCellWords) and the totals. Names come
// from files and are kept from being run as formulas.
QByteArray classProgressCsv(const ClassProgress& table, const std::vector<int>& shown);
// Writes it into `folder` (created when missing) as
// "クラスの進み具合_yyyyMMdd_HHmmss.csv" ("-2", "-3", … while the name is
// taken) and returns the path. Throws DataError naming the file.
QString writeClassProgressCsv(const QString& folder, const ClassProgress& table, const std::vector<int>& shown, const QDateTime& now);

} // namespace vc
