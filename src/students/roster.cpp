/*
 * Reads the student roster file record by record through FieldListReader. RecordReader turns each
 * missing or malformed value into a DataError that names the file, the record's ordinal and its
 * starting line. nameSelectionPass and readRosterForResults store each record's name, birth year
 * and stored class label in AppState's roster tables, indexed by student number. The pass also
 * fills the 1-based ListedNumbers, which listedNumbers and listedStudents read back later. The
 * grade helpers turn a school year and a birth year into a grade number, then into labels, filter
 * matches and a layout value.
 */
#include "roster.h"

#include "platform/errors.h"
#include "platform/fieldlist.h"
#include "platform/clock.h"
#include "startup/appstate.h"

#include <algorithm>
#include <cmath>

namespace vc {

namespace {

// Used only in the shortage message; readRoster makes exactly eight reads per record.
constexpr int kValuesPerRecord = 8;

class RecordReader {
public:
    // line_ is taken before any value is read, so messages point at where the record starts.
    RecordReader(FieldListReader& in, int record) : in_(in), record_(record), line_(in.line()) {}

    FieldValue value(const QString& what)
    {
        // Counted before the end check, so the message names the missing value's position, e.g. a
        // record cut after three values reports the fourth.
        ++taken_;
        if (in_.atEnd())
            fail(QStringLiteral("値が %1 つそろっていません（%2 つ目の%3がありません）。")
                     .arg(kValuesPerRecord)
                     .arg(taken_)
                     .arg(what));
        return in_.next();
    }

    qint16 number(const QString& what)
    {
        const FieldValue v = value(what);
        double d = 0;
        // A Hash field, text that does not parse, or an infinity or NaN is refused.
        if (v.kind == FieldValue::Kind::Hash || !parseNumber(v.text, &d) || !std::isfinite(d))
            fail(QStringLiteral("%1「%2」は数値ではありません。").arg(what, v.text));
        // Rounded to nearest, ties to even under the default rounding mode, then range-checked:
        // 32767.4 passes as 32767, while 32767.6 becomes 32768 and fails.
        const double n = std::nearbyint(d);
        if (n < -32768 || n > 32767)
            fail(QStringLiteral("%1 %2 が範囲外です（-32768～32767）。").arg(what).arg(v.text));
        return static_cast<qint16>(n);
    }

    [[noreturn]] void fail(const QString& problem) const
    {
        // Every failure throws, so one bad record ends the whole read; record_ counts from 1.
        throw DataError(fileMessage(in_.path(), QStringLiteral("の %1 件目の記録（%2 行目）: %3").arg(record_).arg(line_).arg(problem)));
    }

    int line() const { return line_; }

private:
    FieldListReader& in_;
    int record_;
    int line_;
    int taken_ = 0;
};

} // namespace

QString rosterPath(const DataPaths& paths)
{
    return paths.DataFolder + QStringLiteral("新名簿.txt");
}

std::vector<RosterRecord> readRoster(const QString& path)
{
    FieldListReader in = FieldListReader::fromFile(path);
    std::vector<RosterRecord> records;
    int k = 0;
    while (!in.atEnd()) {
        RecordReader r(in, ++k);
        RosterRecord rec;
        rec.line = r.line();
        rec.StudentNumber = r.number(QStringLiteral("生徒番号"));
        // Checked at once, before the rest of the record is read, so this error wins even if later
        // values are also bad.
        if (rec.StudentNumber < 0 || rec.StudentNumber > kMaxStudent)
            r.fail(QStringLiteral("生徒番号 %1 が 0～%2 の範囲外です。").arg(rec.StudentNumber).arg(kMaxStudent));
        rec.BirthYear = r.number(QStringLiteral("生まれ年"));
        // The third, fourth, seventh and eighth values must be present but are dropped.
        r.number(QStringLiteral("3 つ目の数値"));
        r.number(QStringLiteral("4 つ目の数値"));
        rec.name = nameField(r.value(QStringLiteral("名前")).text);
        rec.StudentStatus = r.number(QStringLiteral("在籍区分"));
        r.value(QStringLiteral("7 つ目の値"));
        r.value(QStringLiteral("8 つ目の値"));
        records.push_back(rec);
    }
    return records;
}

QString nameField(const QString& name)
{
    return name.left(kRosterNameWidth).leftJustified(kRosterNameWidth, u' ');
}

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    // An all-space text ends with begin equal to end and gives an empty string.
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

int schoolYearOf(const QDate& today, int schoolYearStartMonth)
{
    // E.g. 9 February 2026 with a start month of 4 gives 2025; from April on it gives 2026.
    return today.month() < schoolYearStartMonth ? today.year() - 1 : today.year();
}

int gradeNumber(int schoolYear, int birthYear)
{
    // E.g. school year 2025 and birth year 2018 give 1, the first elementary grade.
    return schoolYear - birthYear - 6;
}

QString shortClassLabel(int grade)
{
    // Grades −2..0 become 幼1..幼3, while 1..6, 7..9 and 10..12 each restart at 1; anything below −2
    // or above 12 gets a catch-all label.
    if (grade < -2)
        return QStringLiteral("幼-");
    if (grade <= 0)
        return QStringLiteral("幼") + QString::number(grade + 3);
    if (grade <= 6)
        return QStringLiteral("小") + QString::number(grade);
    if (grade <= 9)
        return QStringLiteral("中") + QString::number(grade - 6);
    if (grade <= 12)
        return QStringLiteral("高") + QString::number(grade - 9);
    return QStringLiteral("大+");
}

QString storedClassLabel(int grade)
{
    // Indexed by value, so these labels carry full-width digits, the same texts that gradeFilters
    // offers.
    static const QString digits = QStringLiteral("０１２３４５６７８９");
    if (grade == 0)
        return QStringLiteral("幼３");
    if (grade >= 1 && grade <= 6)
        return QStringLiteral("小") + digits.at(grade);
    if (grade >= 7 && grade <= 9)
        return QStringLiteral("中") + digits.at(grade - 6);
    if (grade == 10)
        return QStringLiteral("高１");
    // Grades below 0 or above 10 get an empty label, which storeStudent takes as "leave
    // unchanged".
    return QString();
}

int gradeValue(int grade)
{
    if (grade >= 1 && grade <= 6)
        return grade;
    // Negative grades and 0 also fall here, e.g. 0 gives −6 and 8 gives 2; from 10 on, 11 gives 2.
    if (grade <= 9)
        return grade - 6;
    return grade - 9;
}

const QStringList& gradeFilters()
{
    static const QStringList filters = {
        QStringLiteral("全学年"), QStringLiteral("中学生全体"), QStringLiteral("小学生全体"),
        QStringLiteral("中３"),   QStringLiteral("中２"),       QStringLiteral("中１"),
        QStringLiteral("小６"),   QStringLiteral("小５"),       QStringLiteral("小４"),
        QStringLiteral("小３"),   QStringLiteral("小２"),       QStringLiteral("小１"),
    };
    return filters;
}

bool passesGradeFilter(const QString& filter, int grade)
{
    if (filter == QStringLiteral("全学年"))
        return true;
    if (filter == QStringLiteral("小学生全体"))
        return grade >= 1 && grade <= 6;
    if (filter == QStringLiteral("中学生全体"))
        return grade >= 7 && grade <= 9;
    // Single-grade filters match only the stored labels of grades 1..9.
    for (int g = 1; g <= 9; ++g)
        if (filter == storedClassLabel(g))
            return grade == g;
    return false;
}

namespace {

QDate today(const AppState& state)
{
    // Falls back to the system date when no clock service is set.
    return state.services.clock ? state.services.clock->today() : QDate::currentDate();
}

// Name, birth year and, where the grade has one, the stored class label.
void storeStudent(Roster& roster, const RosterRecord& rec, int grade)
{
    const size_t n = static_cast<size_t>(rec.StudentNumber);
    roster.StudentNames[n] = trimSpaces(rec.name);
    roster.StudentBirthYears[n] = rec.BirthYear;
    const QString stored = storedClassLabel(grade);
    // A grade with no stored label keeps whatever class label the table already held for that
    // number.
    if (!stored.isEmpty())
        roster.StudentClasses[n] = stored;
}

} // namespace

std::vector<ListedStudent> nameSelectionPass(AppState& state)
{
    const int year = schoolYearOf(today(state), state.settings.SchoolYearStartMonth);
    const QString path = rosterPath(state.paths);
    const std::vector<RosterRecord> records = readRoster(path);

    // Counted first, before any table is written, so an oversize roster throws with state.roster
    // untouched.
    int listed = 0;
    for (const RosterRecord& rec : records)
        if (rec.StudentStatus == 0 || (rec.StudentStatus == 2 && state.settings.ShowStatus2Students == 1))
            ++listed;
    if (listed > kMaxStudent)
        throw DataError(fileMessage(path, QStringLiteral("に在籍中の生徒が %1 人あり、上限の %2 人を超えています。").arg(listed).arg(kMaxStudent)));

    Roster& roster = state.roster;
    roster.SchoolYear = year;
    std::vector<ListedStudent> students;
    students.reserve(static_cast<size_t>(listed));
    int n = 0;
    for (const RosterRecord& rec : records) {
        qint16 status = rec.StudentStatus;
        // Status 2 counts as active only when ShowStatus2Students is 1.
        if (status == 2 && state.settings.ShowStatus2Students == 1)
            status = 0;
        const int grade = gradeNumber(year, rec.BirthYear);
        // Every record is stored, listed or not, so unlisted students' names still reach the
        // tables.
        storeStudent(roster, rec, grade);
        if (status != 0)
            continue;
        // ListedNumbers is 1-based: n is incremented before use and slot 0 stays unused. Two
        // records with the same number are both listed, and the later one's data overwrites the
        // tables.
        ++n;
        roster.ListedNumbers[static_cast<size_t>(n)] = rec.StudentNumber;
        students.push_back({rec.StudentNumber, trimSpaces(rec.name), rec.BirthYear, shortClassLabel(grade), gradeValue(grade)});
    }
    roster.ListedCount = n;
    return students;
}

std::vector<qint16> listedNumbers(const Roster& roster)
{
    std::vector<qint16> numbers;
    // The count is clamped to the table's range, and any slot holding an out-of-range number is
    // skipped.
    const int count = std::clamp(roster.ListedCount, 0, kMaxStudent);
    numbers.reserve(static_cast<size_t>(count));
    for (int k = 1; k <= count; ++k) {
        const qint16 number = roster.ListedNumbers[static_cast<size_t>(k)];
        if (number >= 0 && number <= kMaxStudent)
            numbers.push_back(number);
    }
    return numbers;
}

std::vector<ListedStudent> listedStudents(const Roster& roster)
{
    std::vector<ListedStudent> students;
    for (const qint16 number : listedNumbers(roster)) {
        const size_t n = static_cast<size_t>(number);
        const int grade = gradeNumber(roster.SchoolYear, roster.StudentBirthYears[n]);
        students.push_back({number, trimSpaces(roster.StudentNames[n]), roster.StudentBirthYears[n], shortClassLabel(grade), gradeValue(grade)});
    }
    return students;
}

void readRosterForResults(AppState& state, QStringList& list)
{
    const int year = schoolYearOf(today(state), state.settings.SchoolYearStartMonth);
    // Read before the list is cleared, so a DataError leaves the caller's list as it was.
    const std::vector<RosterRecord> records = readRoster(rosterPath(state.paths));
    list.clear();
    Roster& roster = state.roster;
    for (const RosterRecord& rec : records) {
        storeStudent(roster, rec, gradeNumber(year, rec.BirthYear));
        // Only status 0 is listed here; ShowStatus2Students is not consulted.
        if (rec.StudentStatus != 0)
            continue;
        const size_t n = static_cast<size_t>(rec.StudentNumber);
        list.append(roster.StudentClasses[n] + QStringLiteral(" /  ") + roster.StudentNames[n] + u'/' + QString::number(rec.StudentNumber));
    }
}

} // namespace vc
