/*
 * Ranks students on one level by best time, total points or today's points, and formats each as a
 * fixed-width list line. rankingRoster builds one entry per number that listedNumbers gives, with
 * a grade mark and a grade-filter flag, and fillRankingFigures adds the level's figures. rankLevel
 * sorts on a single key and ranks every entry, but emits lines only for listed ones.
 * listOrderedLines orders those texts with lines without a result last, and rowAboveOwnLine finds
 * the row before the one carrying the own mark.
 */
#include "levelscreen/ranking.h"

#include "platform/listorder.h"
#include "startup/appstate.h"
#include "students/roster.h"

#include <algorithm>

namespace vc {
namespace {

// Top-down merge sort over the inclusive range first..last. Only the left half is copied aside;
// the right half is merged in place. On equal keys the right-half item is taken first.
void sortRange(std::vector<SortItem>& items, std::vector<SortItem>& aside, size_t first, size_t last)
{
    if (first >= last)
        return;
    const size_t middle = (first + last) / 2;
    sortRange(items, aside, first, middle);
    sortRange(items, aside, middle + 1, last);
    aside.assign(items.begin() + static_cast<std::ptrdiff_t>(first), items.begin() + static_cast<std::ptrdiff_t>(middle) + 1);
    size_t left = 0;
    size_t right = middle + 1;
    size_t out = first;
    while (left < aside.size() && right <= last) {
        if (aside[left].key < items[right].key)
            items[out++] = aside[left++];
        else
            items[out++] = items[right++];
    }
    // A leftover right half is already in place, so only the aside remainder is copied.
    while (left < aside.size())
        items[out++] = aside[left++];
}

QString rightPart(const QString& text, qsizetype n) { return text.right(n); }

QString trimTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

qint64 primaryPoints(const RankingEntry& e, RankingOrder order)
{
    return order == RankingOrder::TodayPoints ? e.todayPoints : e.totalPoints;
}

qint64 sortKey(const RankingEntry& e, RankingOrder order)
{
    switch (order) {
    case RankingOrder::BestTime:
        return e.bestTime;
    case RankingOrder::TotalPoints:
        // Higher points give a smaller key, so an ascending sort puts them first. For example,
        // total 25 and today 3 give 1000000 − 25000 − 3 = 974997.
        return 1000000 - qint64(e.totalPoints) * 1000 - e.todayPoints;
    case RankingOrder::TodayPoints:
        return 1000000 - qint64(e.todayPoints) * 1000 - e.totalPoints;
    }
    return 0;
}

QString timeLine(const RankingEntry& e, int rank)
{
    const QString name = rankingNameText(e.name);
    const QString own = e.own ? kOwnMark : QStringLiteral("　");
    if (e.bestTime == kTimeOutFloor)
        return rankText(rank) + e.gradeMark + name + QStringLiteral("*失敗*") + u' ' + own;
    if (e.bestTime == kNoTime)
        return QStringLiteral("--") + e.gradeMark + name + QStringLiteral("------") + u' ' + own;
    // The time is right-aligned in six characters: 1234 becomes two blanks then 1234.
    return rankText(rank) + e.gradeMark + name + rightPart(QStringLiteral("    ") + QString::number(e.bestTime), 6) + u' ' + own;
}

QString pointsLine(const RankingEntry& e, int rank)
{
    // Today's points are right-aligned in three characters and the total in five, separated by a
    // slash.
    return rankText(rank) + e.gradeMark + rankingNameText(e.name) + rightPart(QStringLiteral("    ") + QString::number(e.todayPoints), 3)
        + u'/' + rightPart(QStringLiteral("    ") + QString::number(e.totalPoints), 5);
}

} // namespace

void mergeSortKeys(std::vector<SortItem>& items)
{
    if (items.size() < 2)
        return;
    std::vector<SortItem> aside;
    aside.reserve(items.size() / 2 + 1);
    sortRange(items, aside, 0, items.size() - 1);
}

std::vector<RankedLine> rankLevel(const std::vector<RankingEntry>& entries, RankingOrder order)
{
    std::vector<SortItem> table;
    table.reserve(entries.size());
    for (size_t k = 0; k < entries.size(); ++k)
        table.push_back({sortKey(entries[k], order), static_cast<int>(k)});
    mergeSortKeys(table);
    mergeSortKeys(table);

    std::vector<RankedLine> lines;
    lines.reserve(entries.size());
    int rank = 0;
    qint64 previousKey = 0;
    qint64 previousPrimary = 0;
    for (size_t k = 0; k < table.size(); ++k) {
        const RankingEntry& e = entries[static_cast<size_t>(table[k].payload)];
        const int position = static_cast<int>(k) + 1;
        // Every entry takes part in the ranking, so students hidden by the
        // filter still count.
        if (order == RankingOrder::BestTime) {
            if (table[k].key != previousKey)
                rank = position;
            previousKey = table[k].key;
        } else {
            // Points ranks depend only on the chosen points, so equal points share a rank. Points
            // 50, 50, 40 give ranks 1, 1, 3.
            const qint64 primary = primaryPoints(e, order);
            if (position == 1 || primary != previousPrimary)
                rank = position;
            previousPrimary = primary;
        }
        if (!e.listed)
            continue;
        // Today's order leaves out students with no points today.
        if (order == RankingOrder::TodayPoints && e.todayPoints == 0)
            continue;
        // Only a best-time line with no time counts as having no result.
        const bool hasResult = order != RankingOrder::BestTime || e.bestTime != kNoTime;
        lines.push_back({e.number, rank, order == RankingOrder::BestTime ? timeLine(e, rank) : pointsLine(e, rank), hasResult});
    }
    return lines;
}

QStringList listOrderedLines(const std::vector<RankedLine>& lines)
{
    QStringList texts;
    QStringList withoutResult;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const RankedLine& l : lines)
        (l.hasResult ? texts : withoutResult).append(l.text);
    sortListTexts(texts);
    sortListTexts(withoutResult);
    texts.append(withoutResult);
    return texts;
}

int rowAboveOwnLine(const QStringList& lines)
{
    for (qsizetype j = 0; j < lines.size(); ++j)
        if (lines[j].contains(kOwnMark))
            return static_cast<int>(j) - 1;
    return -1;
}

// Non-negative ranks get a leading blank and are cut to two characters: 5 gives " 5", 12 gives
// "12".
QString rankText(int rank) { return rightPart((rank >= 0 ? QStringLiteral(" ") : QString()) + QString::number(rank), 2); }

QString gradeMark(int gradeNumber)
{
    static const char16_t marks[] = u"①②③④⑤⑥ⅠⅡⅢ";
    // Grade numbers 1 to 9 pick one character of the table. Any other number gives a full-width
    // blank.
    if (gradeNumber >= 1 && gradeNumber <= 9)
        return QString(QChar(marks[gradeNumber - 1]));
    return QStringLiteral("　");
}

// Trailing ASCII blanks are trimmed, then full-width blanks pad the name so it is always exactly
// five characters.
QString rankingNameText(const QString& name) { return (trimTrailingBlanks(name) + QString(6, u'　')).left(5); }

std::vector<RankingEntry> rankingRoster(const AppState& state, const QString& gradeFilter)
{
    const Roster& roster = state.roster;
    std::vector<RankingEntry> entries;
    const std::vector<qint16> numbers = listedNumbers(roster);
    entries.reserve(numbers.size());
    for (const qint16 number : numbers) {
        const size_t n = static_cast<size_t>(number);
        // The grade follows from the roster's school year and the student's birth year.
        const int grade = gradeNumber(roster.SchoolYear, roster.StudentBirthYears[n]);
        RankingEntry e;
        e.number = number;
        e.name = roster.StudentNames[n];
        e.own = number == state.CurrentStudentNumber;
        // The current student's entry shows the own mark in place of a grade mark.
        e.gradeMark = e.own ? kOwnMark : gradeMark(grade);
        e.listed = passesGradeFilter(gradeFilter, grade);
        entries.push_back(std::move(e));
    }
    return entries;
}

void fillRankingFigures(const AppState& state, int level, std::vector<RankingEntry>& entries)
{
    for (RankingEntry& e : entries) {
        const LevelFigures& f = state.statistics.at(level, e.number);
        // The best time comes from the loaded results; the points come from the last statistics
        // pass.
        e.bestTime = state.loadedResults.bestTime(level, e.number);
        e.totalPoints = f.totalPoints;
        e.todayPoints = f.todayPoints;
    }
}

} // namespace vc
