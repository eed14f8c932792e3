/*
 * Builds the name-selection list: one padded line per student, with two figures chosen by the
 * display mode. The lines are sorted by a key of birth year, line and number, and filtered by
 * grade. buildNameList first runs the statistics pass through nameListFigures, which sums each
 * student's four figures over the levels. It then takes the students from nameSelectionPass and
 * hands both to composeNameList.
 */
#include "namelist.h"

#include "platform/listorder.h"
#include "records/statistics.h"
#include "startup/appstate.h"

#include <algorithm>
#include <cmath>

namespace vc {

namespace {

const QChar kIdeographicSpace(0x3000);

QString rightAligned(qint64 n, int width)
{
    return QString::number(n).rightJustified(width, u' ');
}

} // namespace

QString runsTodayText(qint64 runs)
{
    if (runs == 0)
        return QStringLiteral("     ");
    // Three columns: 7 gives "  7回", while 1234 gives "234回" because right(3) keeps only the last
    // three characters.
    return rightAligned(runs, 3).right(3) + QStringLiteral("回");
}

QString pointsTodayText(qint64 points)
{
    if (points == 0)
        return QStringLiteral("  　");
    return rightAligned(points, 4);
}

QString runsSoFarText(qint64 runs)
{
    if (runs == 0)
        return QStringLiteral("     　");
    return rightAligned(runs, 5) + QStringLiteral("回");
}

QString pointsSoFarText(qint64 points)
{
    if (points == 0)
        return QStringLiteral("       ");
    return rightAligned(points, 7);
}

QString nameListLine(const ListedStudent& student, DisplayMode mode, const NameListFigures& f)
{
    const QString head = student.classLabel + u' ' + trimSpaces(student.name);
    // A gradeValue of zero or below widens the pad to 11 outside PointsTodayAndSoFar; for example,
    // class "3A" and name "山田" make a 5-character head, so width 9 adds 4 ideographic spaces, and
    // a longer head gets none.
    const int width = student.gradeValue <= 0 && mode != DisplayMode::PointsTodayAndSoFar ? 11 : 9;
    const qsizetype pad = std::max<qsizetype>(0, width - head.size());
    QString first, second;
    switch (mode) {
    case DisplayMode::RunsTodayAndSoFar:
        first = runsTodayText(f.todayRuns);
        second = runsSoFarText(f.validRuns);
        break;
    case DisplayMode::PointsTodayAndSoFar:
        first = pointsTodayText(f.todayPoints);
        second = pointsSoFarText(f.totalPoints);
        break;
    case DisplayMode::Today:
        first = pointsTodayText(f.todayPoints);
        second = runsTodayText(f.todayRuns);
        break;
    case DisplayMode::SoFar:
        first = pointsSoFarText(f.totalPoints);
        second = runsSoFarText(f.validRuns);
        break;
    }
    // In RunsTodayAndSoFar, with 2 runs today and 15 so far, the line ends "  2回/   15回".
    return head + QString(pad, kIdeographicSpace) + first + u'/' + second;
}

QString sortKeyLine(const ListedStudent& student, const QString& line)
{
    // Four digits keep the text order the order of the years.
    const QString year = student.birthYear >= 0 ? QString::number(student.birthYear).rightJustified(4, u'0')
                                                : QString::number(student.birthYear);
    // Birth year 987 with student number 37 gives "0987", then the line, then "*37".
    return year + line + u'*' + QString::number(student.number);
}

std::vector<size_t> nameListOrder(const std::vector<ListedStudent>& students, const std::vector<NameListFigures>& figures,
                                  DisplayMode mode)
{
    std::vector<QString> keys;
    keys.reserve(students.size());
    const NameListFigures none;
    for (const ListedStudent& s : students) {
        // A number outside figures, including a negative one wrapped to a large size_t, reads the
        // all-zero none.
        const size_t n = static_cast<size_t>(s.number);
        keys.push_back(sortKeyLine(s, nameListLine(s, mode, n < figures.size() ? figures[n] : none)));
    }
    std::vector<size_t> order(students.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    // Positions are sorted, not students, so keys[a] belongs to students[a]; stable_sort leaves
    // equal keys in input order.
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return listOrderLess(keys[a], keys[b]); });
    return order;
}

NameList composeNameList(const std::vector<ListedStudent>& students, const std::vector<NameListFigures>& figures,
                         DisplayMode mode, const QString& filter, int schoolYear)
{
    NameList list;
    list.List1.append(kNameListFirstRow);
    const NameListFigures none;
    for (size_t k : nameListOrder(students, figures, mode)) {
        const ListedStudent& s = students[k];
        const size_t n = static_cast<size_t>(s.number);
        const QString line = nameListLine(s, mode, n < figures.size() ? figures[n] : none);
        // List2 is filled before the grade filter and so holds hidden students too; List1 and
        // List3 get only those that pass, with List3[i] matching List1[i + 1].
        list.List2.append(sortKeyLine(s, line));
        if (!passesGradeFilter(filter, gradeNumber(schoolYear, s.birthYear)))
            continue;
        list.List1.append(line);
        list.List3.append(line + u'*' + QString::number(s.number));
    }
    return list;
}

NameListFigures studentFigures(const Statistics& statistics, int student)
{
    NameListFigures f;
    for (int level = 1; level <= kMaxLevel; ++level) {
        const LevelFigures& l = statistics.at(level, student);
        // Rounded per level before summing, so two levels of 0.5 runs each give 1 + 1 = 2, not 1.
        f.todayRuns += std::llround(l.todayRuns);
        f.todayPoints += l.todayPoints;
        f.validRuns += l.validRuns;
        f.totalPoints += l.totalPoints;
    }
    return f;
}

std::vector<NameListFigures> nameListFigures(AppState& state)
{
    std::vector<NameListFigures> figures(kMaxStudent + 1);
    // Without a clock the statistics pass is skipped and every figure stays zero.
    if (!state.services.clock)
        return figures;
    computeStatistics(state.paths.CourseFolder, state.standards, *state.services.clock, state.loadedResults,
                      state.statistics);
    // Index 0 stays zero; students are filled from 1 to kMaxStudent.
    for (int student = 1; student <= kMaxStudent; ++student)
        figures[static_cast<size_t>(student)] = studentFigures(state.statistics, student);
    return figures;
}

NameList buildNameList(AppState& state, DisplayMode mode, const QString& filter)
{
    // The statistics pass runs first, refilling state.statistics and the loaded results before
    // nameSelectionPass is called.
    const std::vector<NameListFigures> figures = nameListFigures(state);
    const std::vector<ListedStudent> students = nameSelectionPass(state);
    return composeNameList(students, figures, mode, filter, state.roster.SchoolYear);
}

} // namespace vc
