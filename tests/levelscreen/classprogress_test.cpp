// The class progress table without a window: its cells and totals against the
// level screen's own rules, its orders and filter, the CSV bytes and the
// printed pages.
#include "progressschool.h"

#include "levelscreen/ban.h"
#include "levelscreen/classprogress.h"
#include "levelscreen/classprogressprint.h"
#include "levelscreen/levelcolumn.h"
#include "platform/errors.h"
#include "printing/recordingsurface.h"
#include "students/roster.h"

#include <QDir>
#include <algorithm>
#include <set>

using namespace vc;

namespace {

class ClassProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::layOutProgressSchool(school);
        school.refresh();
    }
    ClassProgress build(const QString& filter) { return buildClassProgress(*school.state, filter); }
    static std::vector<qint16> students(const ClassProgress& t, const std::vector<int>& shown)
    {
        std::vector<qint16> numbers;
        for (int r : shown)
            numbers.push_back(t.rows[static_cast<size_t>(r)].student);
        return numbers;
    }
    static std::vector<int> all(const ClassProgress& t) { return progressOrder(t, {}); }

    test::ScoredSchool school;
};

TEST_F(ClassProgressTest, EveryCellAndTotalAgreesWithTheLevelScreensRules)
{
    const ClassProgress t = build(QStringLiteral("中学生全体"));

    // The practice level is left out; 佐藤 (小１) is outside the filter; the
    // rows come in the name list's order (oldest first, then class and name).
    ASSERT_EQ(t.levels.size(), 3u);
    EXPECT_EQ(t.levels[0].level, 1);
    EXPECT_EQ(t.levels[1].level, 3);
    EXPECT_EQ(t.levels[1].name, QStringLiteral("pUnit2"));
    EXPECT_EQ(t.levels[2].level, 4);
    EXPECT_EQ(students(t, all(t)), (std::vector<qint16>{12, 9, 10, 7}));

    // Every cell from the same predicates the level screen's ban and columns use.
    const AppState& s = *school.state;
    for (size_t r = 0; r < t.rows.size(); ++r) {
        for (size_t c = 0; c < t.levels.size(); ++c) {
            const int level = t.levels[c].level;
            const int student = t.rows[r].student;
            const ProgressCell& cell = t.cell(r, c);
            const LevelFigures& f = s.statistics.at(level, student);
            const bool cleared = isLevelCleared(s.standards, s.statistics, level, student);
            EXPECT_EQ(cell.state == ProgressState::Cleared, cleared) << student << " " << level;
            EXPECT_EQ(cell.state == ProgressState::NotPractised, !cleared && f.validRuns == 0) << student << " " << level;
            EXPECT_EQ(cell.overPractised, isOverPractised(s.standards, s.statistics, level, student)) << student << " " << level;
            EXPECT_EQ(cell.judgeRuns, f.judgeRuns);
            EXPECT_EQ(cell.judgePoints, f.judgePoints);
        }
    }

    // And what that gives, written out: marks, words and the level screen's period line.
    struct Expected {
        size_t row;
        size_t column;
        const char16_t* text;
        const char16_t* words;
    };
    const Expected expected[] = {
        {0, 0, u"", u"未練習"},                 {0, 1, u"", u"未練習"},  // 高橋's time-out is no run
        {0, 2, u"△禁5/5", u"練習中 5回/5点・やりすぎ"},
        {1, 0, u"△0/0", u"練習中 0回/0点"},     // 伊藤's runs are older than the period
        {1, 1, u"", u"未練習"},                 {1, 2, u"", u"未練習"},
        {2, 0, u"", u"未練習"},                 {2, 1, u"", u"未練習"},   {2, 2, u"", u"未練習"},
        {3, 0, u"◎", u"合格"},                  {3, 1, u"◎禁", u"合格・やりすぎ"},
        {3, 2, u"△1/10", u"練習中 1回/10点"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(progressCellText(t.cell(e.row, e.column)), QString::fromUtf16(e.text)) << e.row << "," << e.column;
        EXPECT_EQ(progressCellWords(t.cell(e.row, e.column)), QString::fromUtf16(e.words)) << e.row << "," << e.column;
    }
    EXPECT_EQ(progressCellDetail(t.levels[2], t.cell(3, 2)), QStringLiteral("練習中 1回/10点　最近7日=1回 / 10点"));

    // The totals: today's runs as the level screen counts them, the week's
    // valid runs, all-time points, the last run and the highest level cleared.
    struct Totals {
        qint16 student;
        qint64 today;
        int week;
        qint64 points;
        const char16_t* lastRun;
        int highest;
        bool idle;
    };
    const Totals totals[] = {{12, 5, 5, 5, u"2024/05/10", 0, false},
                             {9, 0, 0, 40, u"2024/04/30", 0, true},
                             {10, 0, 0, 0, u"－", 0, true},
                             {7, 7, 8, 75, u"2024/05/10", 3, false}};
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const ProgressRow& row = t.rows[r];
        EXPECT_EQ(row.student, totals[r].student);
        EXPECT_EQ(row.todayRuns, todayTotal(s.statistics, row.student)) << row.student;
        EXPECT_EQ(row.todayRuns, totals[r].today) << row.student;
        EXPECT_EQ(row.weekRuns, totals[r].week) << row.student;
        EXPECT_EQ(row.totalPoints, totals[r].points) << row.student;
        EXPECT_EQ(progressDateText(row.lastRunDate), QString::fromUtf16(totals[r].lastRun)) << row.student;
        EXPECT_EQ(row.highestCleared, totals[r].highest) << row.student;
        EXPECT_EQ(t.idle(r), totals[r].idle) << row.student;
    }
    EXPECT_EQ(t.rows[3].name, QStringLiteral("山田　花子"));
    EXPECT_EQ(t.rows[3].classLabel, QStringLiteral("中1"));

    // The heading's counts: the filter's students only.
    EXPECT_EQ(clearedCounts(t, all(t)), (std::vector<int>{1, 1, 0}));
    const ClassProgress everyone = build(QStringLiteral("全学年"));
    EXPECT_EQ(students(everyone, all(everyone)), (std::vector<qint16>{12, 9, 10, 7, 8}));
    EXPECT_EQ(clearedCounts(everyone, all(everyone)), (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(build(QStringLiteral("小２")).rows.empty());
}

// The ban rule counts whether or not the cover would show: 高橋 has not
// cleared level 4, so the level screen's ban leaves the level open for him.
TEST_F(ClassProgressTest, OverPractisedWhateverTheCoverShows)
{
    const ClassProgress t = build(QStringLiteral("全学年"));
    ASSERT_EQ(t.rows[0].student, 12);
    EXPECT_TRUE(t.cell(0, 2).overPractised);
    const std::vector<QString> names(school.state->LevelNames.begin(), school.state->LevelNames.begin() + 5);
    StartButtons buttons(4);
    evaluateBan({school.state->standards, school.state->statistics, 12, false, names}, buttons);
    EXPECT_FALSE(buttons.covered[4]);
}

TEST_F(ClassProgressTest, OrdersKeepTheNameListOrderOnTiesAndTheIdleFilter)
{
    const ClassProgress t = build(QStringLiteral("中学生全体"));
    struct Case {
        ProgressView view;
        std::vector<qint16> order;
    };
    const Case cases[] = {
        {{ProgressSort::NameList, 0, false, false}, {12, 9, 10, 7}},
        {{ProgressSort::LastRun, 0, false, false}, {10, 9, 12, 7}},   // no run first
        {{ProgressSort::LastRun, 0, true, false}, {12, 7, 9, 10}},    // ties stay in name order
        {{ProgressSort::HighestCleared, 0, true, false}, {7, 12, 9, 10}},
        {{ProgressSort::TodayRuns, 0, true, false}, {7, 12, 9, 10}},
        {{ProgressSort::WeekRuns, 0, false, false}, {9, 10, 12, 7}},
        {{ProgressSort::TotalPoints, 0, true, false}, {7, 9, 12, 10}},
        // Level 4: not practised, practised, practised too much.
        {{ProgressSort::Level, 2, false, false}, {9, 10, 7, 12}},
        // Level 1: cleared first, then practised, then the others.
        {{ProgressSort::Level, 0, true, false}, {7, 9, 12, 10}},
        {{ProgressSort::NameList, 0, false, true}, {9, 10}},
        {{ProgressSort::TotalPoints, 0, true, true}, {9, 10}},
        // A level column the table does not have sorts nothing.
        {{ProgressSort::Level, 7, false, false}, {12, 9, 10, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(students(t, progressOrder(t, c.view)), c.order)
            << static_cast<int>(c.view.sort) << " " << c.view.descending << " " << c.view.idleOnly;
    // The counts follow the rows shown.
    EXPECT_EQ(clearedCounts(t, progressOrder(t, {ProgressSort::NameList, 0, false, true})), (std::vector<int>{0, 0, 0}));
}

TEST_F(ClassProgressTest, CsvIsUtf8WithBomAndKeepsFormulaLikeNamesAsText)
{
    const ClassProgress t = build(QStringLiteral("中学生全体"));
    const QByteArray csv = classProgressCsv(t, progressOrder(t, {ProgressSort::HighestCleared, 0, true, false}));
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);  // heading, four students, and the empty piece after the last CR LF
    EXPECT_EQ(lines[0], QStringLiteral("生徒番号,学年,名前,1 pUnit1,3 pUnit2,4 pUnit3,今日の回数,最近7日の回数,今までの点,最後の練習日,合格した最高レベル"));
    EXPECT_EQ(lines[1], QStringLiteral("7,中1,山田　花子,合格,合格・やりすぎ,練習中 1回/10点,7,8,75,2024/05/10,3"));
    EXPECT_EQ(lines[2], QStringLiteral("12,中3,高橋,未練習,未練習,練習中 5回/5点・やりすぎ,5,5,5,2024/05/10,"));
    EXPECT_EQ(lines[3], QStringLiteral("9,中2,伊藤,練習中 0回/0点,未練習,未練習,0,0,40,2024/04/30,"));
    EXPECT_EQ(lines[4], QStringLiteral("10,中1,\"'=1+2\",未練習,未練習,未練習,0,0,0,,"));
    EXPECT_TRUE(lines[5].isEmpty());
    EXPECT_FALSE(csv.contains("\n\n"));

    // Written into the folder under the time's name; a second save in the same second keeps the first.
    QTemporaryDir documents;
    const QString folder = documents.path() + QStringLiteral("/Vocarimo");
    const QDateTime now(QDate(2024, 5, 10), QTime(10, 0, 0));
    const std::vector<int> shown = all(t);
    const QString first = writeClassProgressCsv(folder, t, shown, now);
    EXPECT_EQ(first, folder + QStringLiteral("/クラスの進み具合_20240510_100000.csv"));
    EXPECT_EQ(test::readBytes(first), classProgressCsv(t, shown));
    const QString second = writeClassProgressCsv(folder, t, {}, now);
    EXPECT_EQ(second, folder + QStringLiteral("/クラスの進み具合_20240510_100000-2.csv"));
    EXPECT_EQ(test::readBytes(first), classProgressCsv(t, shown));

    // A folder that cannot be made: an error naming the file, nothing written.
    test::writeBytes(documents.path() + QStringLiteral("/file"), "x");
    EXPECT_THROW(writeClassProgressCsv(documents.path() + QStringLiteral("/file/sub"), t, shown, now), DataError);
}

// With 99 levels and 80 students every level and every student comes on paper
// exactly once per band, the student column on every page, nothing past the
// drawable area.
TEST(ClassProgressPages, EveryLevelAndStudentOnceWithinThePage)
{
    RecordingSurface surface;
    surface.setOrientation(kOrientationLandscape);
    ASSERT_GT(surface.innerWidth(), surface.innerHeight());
    struct Case {
        int levels;
        int rows;
    };
    for (const Case c : {Case{99, 80}, Case{3, 4}, Case{0, 0}, Case{40, 0}, Case{1, 200}}) {
        const std::vector<ProgressPage> pages = progressPages(c.levels, c.rows, surface.innerWidth(), surface.innerHeight());
        ASSERT_FALSE(pages.empty());
        std::vector<int> levelSeen(static_cast<size_t>(c.levels), 0);
        std::vector<int> rowSeen(static_cast<size_t>(c.rows), 0);
        int bandsOfColumns = 0;
        for (const ProgressPage& p : pages) {
            bandsOfColumns += p.firstRow == 0;
            const double width = kProgressStudentWidth + (p.totals ? progressTotalsWidth() : 0) + p.levelCount * kProgressLevelWidth;
            EXPECT_LE(width, surface.innerWidth());
            EXPECT_LE(kProgressTableTop + (kProgressHeadingRows + p.rowCount) * kProgressRowHeight, surface.innerHeight());
            EXPECT_EQ(p.totals, p.firstLevel == 0);
            for (int k = 0; k < p.levelCount; ++k)
                levelSeen[static_cast<size_t>(p.firstLevel + k)] += p.firstRow == 0;
            if (p.totals)
                for (int k = 0; k < p.rowCount; ++k)
                    ++rowSeen[static_cast<size_t>(p.firstRow + k)];
        }
        for (int n : levelSeen)
            EXPECT_EQ(n, 1) << c.levels << "/" << c.rows;
        for (int n : rowSeen)
            EXPECT_EQ(n, 1) << c.levels << "/" << c.rows;
        EXPECT_EQ(static_cast<int>(pages.size()) % bandsOfColumns, 0);
    }
    // 99 levels need more than one page across.
    EXPECT_GT(progressPages(99, 1, surface.innerWidth(), surface.innerHeight()).size(), 1u);
}

TEST_F(ClassProgressTest, PrintedPagesRepeatTheStudentsAndCarryTheHeading)
{
    // Forty levels: the table goes across pages.
    QStringList names;
    for (int i = 1; i <= 40; ++i)
        names.append(i == 2 ? QStringLiteral("p練習") : QStringLiteral("pUnit%1").arg(i));
    school.setLevels(40, names);
    school.refresh();
    const ClassProgress t = build(QStringLiteral("中学生全体"));
    ASSERT_EQ(t.levels.size(), 39u);

    RecordingSurface surface;
    surface.setOrientation(kOrientationLandscape);
    const ProgressPrintHeading heading{QStringLiteral("みどり塾"), QStringLiteral("中1英単語"), QDate(2024, 5, 10), QStringLiteral("学年：中学生全体")};
    drawClassProgress(t, all(t), heading, surface);
    const int pageCount = static_cast<int>(progressPages(39, 4, surface.innerWidth(), surface.innerHeight()).size());
    ASSERT_GE(pageCount, 2);
    EXPECT_EQ(surface.pages, pageCount);

    std::multiset<QString> levelHeadings;
    for (int page = 1; page <= pageCount; ++page) {
        std::vector<QString> texts;
        for (const RecordingSurface::Operation& op : surface.operations) {
            if (op.page != page || op.kind == RecordingSurface::Kind::NewPage)
                continue;
            if (op.kind == RecordingSurface::Kind::Text) {
                texts.push_back(op.text);
                // The level numbers: bold, in the first heading row.
                if (op.bold && op.y1 >= kProgressTableTop && op.y1 < kProgressTableTop + kProgressRowHeight && op.text.toInt() > 0)
                    levelHeadings.insert(op.text);
            }
            // Nothing is drawn outside the drawable area.
            EXPECT_GE(std::min(op.x1, op.x2), 0) << op.text.toStdString();
            EXPECT_GE(std::min(op.y1, op.y2), 0) << op.text.toStdString();
            EXPECT_LE(std::max(op.x1, op.x2), surface.innerWidth()) << op.text.toStdString();
            EXPECT_LE(std::max(op.y1, op.y2), surface.innerHeight()) << op.text.toStdString();
        }
        auto has = [&texts](const QString& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
        EXPECT_TRUE(has(QStringLiteral("みどり塾"))) << page;
        EXPECT_TRUE(has(QStringLiteral("中1英単語　クラスの進み具合"))) << page;
        EXPECT_TRUE(has(QStringLiteral("2024年5月10日　%1/%2ページ").arg(page).arg(pageCount))) << page;
        EXPECT_TRUE(has(QStringLiteral("学年：中学生全体"))) << page;
        for (const char16_t* student : {u"中3 高橋", u"中2 伊藤", u"中1 =1+2", u"中1 山田　花子"})
            EXPECT_TRUE(has(QString::fromUtf16(student))) << page;
        EXPECT_EQ(has(QStringLiteral("最終練習日")), page == 1);
    }
    // Every course level once, the practice level never.
    std::multiset<QString> expectedHeadings;
    for (int level = 1; level <= 40; ++level)
        if (level != 2)
            expectedHeadings.insert(QString::number(level));
    EXPECT_EQ(levelHeadings, expectedHeadings);
    // The cells: a cleared mark with its fill.
    bool clearedFill = false;
    for (const RecordingSurface::Operation& op : surface.of(RecordingSurface::Kind::Rectangle))
        clearedFill |= op.colour == progressCellColour({ProgressState::Cleared, false, 0, 0});
    EXPECT_TRUE(clearedFill);
}

} // namespace
