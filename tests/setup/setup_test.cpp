// The school's set-up jobs: the files they write are the ones the program
// reads, and bad input is refused with its place named and nothing written.
#include "common/testutil.h"

#include "coursetable/coursetable.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/textcodec.h"
#include "records/standards.h"
#include "setup/courselist.h"
#include "setup/jobs.h"
#include "setup/spreadsheet.h"
#include "startup/appstate.h"
#include "startup/startup.h"
#include "students/roster.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <gtest/gtest.h>
#include <functional>
#include <map>

using namespace vc;
using namespace vc::setup;

namespace {

// The day is fixed, so the school year, and with it every grade label computed from a stored birth
// year, is the same on every run.
const QDate kToday(2026, 12, 11);

// Points at the programs and sound folder of the build tree; the sound list that set-up copies
// into the data folder is compared with the copy in this folder.
Installation testInstallation()
{
    Installation in;
    in.program = QStringLiteral(VC_BINARY_DIR "/bin/vocarimo");
    in.menuProgram = QStringLiteral(VC_BINARY_DIR "/bin/vocarimo-menu");
    in.soundFolder = QStringLiteral(VC_BINARY_DIR "/share/vocarimo/sounds");
    return in;
}

QByteArray utf8(const QString& text) { return text.toUtf8(); }
// Dereferences the encoder's result directly, so it is given only text that Shift-JIS can hold.
QByteArray cp932(const QString& text) { return *Cp932::encode(text); }

// Every file under a folder with its bytes: "nothing written" is this unchanged.
std::map<QString, QByteArray> snapshot(const QString& root)
{
    std::map<QString, QByteArray> files;
    // Hidden entries count too, and folders are recorded by a marker, so even a new empty folder
    // makes two snapshots differ. The ordered map lets whole snapshots be compared with ==.
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = QFileInfo(path).isDir() ? QByteArray("<dir>") : test::readBytes(path);
    }
    return files;
}

// Each test gets its own temporary root: data is the school's shared data folder and parent the
// folder that holds the course program folders.
struct SetupJobs : ::testing::Test {
    QTemporaryDir tmp;
    QString root;
    QString data;
    QString parent;

    void SetUp() override
    {
        root = tmp.path();
        data = root + QStringLiteral("/share/data");
        parent = root + QStringLiteral("/juku");
    }
    QString input(const QString& name, const QByteArray& bytes)
    {
        // Inputs go straight under root, outside /data/, which is what lets the bad-input test
        // drop them from its snapshots.
        const QString path = root + u'/' + name;
        test::writeBytes(path, bytes);
        return path;
    }
    void school(const QString& name = QStringLiteral("みどり塾 本校"), const QString& code = QStringLiteral("10001"))
    {
        // Plans a school with the year starting in month 4 and applies it without replacing, so a
        // second call with other details throws.
        applyPlan(planSchool({data, name, code, 4}, testInstallation()), false);
    }
    CourseJob course(const QString& folder, const QString& words, const QString& title)
    {
        // Each course job gets its own program folder under parent but shares the one data folder.
        CourseJob job;
        job.programFolder = parent + u'/' + folder;
        job.wordsPath = words;
        job.title = title;
        job.dataFolder = data;
        return job;
    }
};

QString wordsCsv(int units, int perUnit)
{
    QString text;
    // Writes units × perUnit lines: wordsCsv(11, 91) gives 1001 words, and wordsCsv(1, 100) puts
    // 100 words in Unit1.
    for (int u = 1; u <= units; ++u)
        for (int w = 1; w <= perUnit; ++w)
            text += QStringLiteral("Unit%1,ことば%1-%2,word%1x%2\n").arg(u).arg(w);
    return text;
}

} // namespace

TEST_F(SetupJobs, ASchoolSetUpByTheJobsStartsInTheProgram)
{
    school();
    // A UTF-8 roster with a byte order mark, an empty status, statuses 2 and 1, and a quoted name
    // that holds a comma.
    const QString roster = input(QStringLiteral("名簿.csv"),
                                 QByteArray("\xEF\xBB\xBF") + utf8(QStringLiteral("名前,学年,番号,状態\n青木 翔太,小3,12,\n石井 美咲,中1,7,2\n\"上田, 大輝\",高2,30,1\n")));
    applyPlan(planRoster({data, roster, kToday}), false);
    auto job = course(QStringLiteral("単語"),
                      input(QStringLiteral("words.csv"), utf8(QStringLiteral("L1,りんご,apple\nL1,本,book\nL2,ねこ,cat\nL2,犬,dog\nL2,学校,school\n"))),
                      QStringLiteral("中学英単語"));
    // Five words in two units, L1 and L2; with threeLevels set the course read back below has six
    // levels.
    job.threeLevels = true;
    job.tiles = true;
    applyPlan(planCourse(job, testInstallation()), false);

    // The program's own readers.
    AppState state;
    RecordingMessages messages;
    state.services.messages = &messages;
    // The course is read through the program's own start-up path from the new program folder. A
    // DataError fails the test with its message.
    try {
        resolveDataAndSettings(state, parent + QStringLiteral("/単語"));
    } catch (const DataError& e) {
        FAIL() << e.message().toStdString();
    }
    EXPECT_EQ(state.settings.SchoolYearStartMonth, 4);
    EXPECT_EQ(state.settings.SchoolCode, QStringLiteral("10001"));
    EXPECT_EQ(state.settings.SchoolName, QStringLiteral("みどり塾 本校"));
    EXPECT_EQ(state.course.SoftwareName, QStringLiteral("中学英単語"));
    EXPECT_EQ(state.course.GroupByThree, 1);
    EXPECT_EQ(state.course.LetterTilesFlag, 1);
    EXPECT_EQ(state.course.ChoiceListFlag, 0);
    EXPECT_EQ(state.course.LevelCount, 6);
    // The data folder comes back with a trailing slash.
    EXPECT_EQ(state.paths.DataFolder, data + u'/');
    // One course-table row for each of the five words.
    EXPECT_EQ(state.courseTable.rowCount(), 5);

    // The roster stores birth years, so each grade is checked by turning the birth year back into
    // a label against kToday's school year.
    const auto records = readRoster(data + QStringLiteral("/新名簿.txt"));
    ASSERT_EQ(records.size(), 3u);
    const int schoolYear = schoolYearOf(kToday, 4);
    EXPECT_EQ(records[0].StudentNumber, 12);
    EXPECT_EQ(shortClassLabel(gradeNumber(schoolYear, records[0].BirthYear)), QStringLiteral("小3"));
    EXPECT_EQ(trimSpaces(records[0].name), QStringLiteral("青木 翔太"));
    // An empty status column reads as 0.
    EXPECT_EQ(records[0].StudentStatus, 0);
    EXPECT_EQ(shortClassLabel(gradeNumber(schoolYear, records[1].BirthYear)), QStringLiteral("中1"));
    EXPECT_EQ(records[1].StudentStatus, 2);
    EXPECT_EQ(trimSpaces(records[2].name), QStringLiteral("上田, 大輝"));
    EXPECT_EQ(shortClassLabel(gradeNumber(schoolYear, records[2].BirthYear)), QStringLiteral("高2"));

    // Standards: one line per level, the default times, in the editor's own format.
    QList<StandardsLine> rows;
    for (const QString& target : {QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("15"),
                                  QStringLiteral("15"), QStringLiteral("15")}) {
        const QString minimum = target == QStringLiteral("10") ? QStringLiteral("15") : QStringLiteral("22");
        rows << StandardsLine{target, minimum, QStringLiteral("30"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("5"),
                              QStringLiteral("60"), QStringLiteral("7"), QStringLiteral("1"), {}, {}, {}};
    }
    const QString saved = root + QStringLiteral("/saved.txt");
    saveStandards(saved, rows);
    EXPECT_EQ(test::readBytes(data + QStringLiteral("/単語/タイム回数データ.txt")), test::readBytes(saved));

    // Every text file the program reads ends its lines with CR LF.
    for (const QString& f : {data + QStringLiteral("/共通データ.txt"), data + QStringLiteral("/新名簿.txt"),
                             parent + QStringLiteral("/パスデータ.txt"), data + QStringLiteral("/単語/出題形式.csv")}) {
        // Every \n must belong to a \r\n, and the file must end with one.
        const QByteArray bytes = test::readBytes(f);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << f.toStdString();
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << f.toStdString();
    }
    // The sound list is copied unchanged from the installation.
    EXPECT_EQ(test::readBytes(data + QStringLiteral("/音フォルダ/新音ファイル.txt")),
              test::readBytes(testInstallation().soundFolder + QStringLiteral("/新音ファイル.txt")));
}

TEST_F(SetupJobs, SpreadsheetEncodingsReadAlike)
{
    school();
    // Includes 髙, ① and half-width kana, which the Shift-JIS encoding must carry as well.
    const QString text = QStringLiteral("番号,名前,生年\n1,髙橋 ①,2014\n2,ﾔﾏﾀﾞ,2013\n");
    QByteArray written;
    // Once as UTF-8 with a byte order mark, once as plain UTF-8 and once as Shift-JIS. Each plan
    // is only built, never applied, so nothing is written.
    for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBF") + utf8(text), utf8(text), cp932(text)}) {
        const Plan plan = planRoster({data, input(QStringLiteral("r.csv"), bytes), kToday});
        ASSERT_EQ(plan.files.size(), 1u);
        // The first encoding's bytes become the reference that the others must equal.
        if (written.isEmpty())
            written = plan.files[0].bytes;
        EXPECT_EQ(plan.files[0].bytes, written);
    }
    // Each student becomes one Shift-JIS line: number, birth year, two zeros, the quoted name, a
    // zero and two empty quoted fields, ending in CR LF.
    EXPECT_EQ(written, cp932(QStringLiteral("1,2014,0,0,\"髙橋 ①\",0,\"\",\"\"\r\n2,2013,0,0,\"ﾔﾏﾀﾞ\",0,\"\",\"\"\r\n")));
}

// One refused input, with the place its error must name.
struct BadInput {
    const char* name;
    std::function<Plan(SetupJobs&)> run;
    QString file;  // empty: the problem is not in an input file
    // 0 when the error names no line.
    int line;
    // 0 when the error names no particular column.
    int column;
    // UTF-8 text that the error message must contain.
    const char* says;
};

TEST_F(SetupJobs, BadInputIsRefusedWithItsPlaceAndNothingIsWritten)
{
    school();
    // A roster exists already and every plan below is applied with replacement, so each case is
    // refused only for its own input.
    applyPlan(planRoster({data, input(QStringLiteral("ok.csv"), utf8(QStringLiteral("番号,名前,学年\n1,青木,小3\n"))), kToday}), false);
    // Returns a maker that writes the bytes to students.csv when the case runs, so every roster
    // case overwrites the same input.
    auto roster = [](QByteArray bytes) {
        return [bytes](SetupJobs& t) {
            return planRoster({t.data, t.input(QStringLiteral("students.csv"), bytes), kToday});
        };
    };
    // Does the same for a words file, with three levels or another program folder name when given.
    auto words = [](QByteArray bytes, bool threeLevels = false, QString folder = QStringLiteral("単語")) {
        return [bytes, threeLevels, folder](SetupJobs& t) {
            auto job = t.course(folder, t.input(QStringLiteral("words.csv"), bytes), QStringLiteral("英単語"));
            job.threeLevels = threeLevels;
            return planCourse(job, testInstallation());
        };
    };
    QByteArray unitOf101 = utf8(wordsCsv(1, 100)) + "Unit1,extra,extra\n";
    const std::vector<BadInput> cases = {
        {"roster not UTF-8 nor Shift-JIS", roster(cp932(QStringLiteral("番号,名前,学年\n")) + "1,\x82\x20" "zz,x\n"), QStringLiteral("students.csv"), 2, 0, "文字コード"},
        {"roster without a name column", roster("番号,氏名,学年\n1,青木,小3\n"), QStringLiteral("students.csv"), 1, 0, "「名前」"},
        {"roster without grade or birth year", roster("番号,名前\n1,青木\n"), QStringLiteral("students.csv"), 1, 0, "学年"},
        {"duplicate student number", roster("番号,名前,学年\n1,青木,小3\n2,石井,小3\n1,上田,小4\n"), QStringLiteral("students.csv"), 4, 1, "2行目と重なって"},
        {"student number above 5000", roster("番号,名前,学年\n5001,青木,小3\n"), QStringLiteral("students.csv"), 2, 1, "1～5000"},
        {"student number 0", roster("名前,番号,学年\n青木,0,小3\n"), QStringLiteral("students.csv"), 2, 2, "1～5000"},
        {"name Shift-JIS cannot hold", roster("番号,名前,学年\n1,\xF0\xA0\xAE\xB7野家,小3\n"), QStringLiteral("students.csv"), 2, 2, "Shift-JIS"},
        {"name of 21 characters", roster("番号,名前,学年\n1,あいうえおかきくけこさしすせそたちつてとな,小3\n"), QStringLiteral("students.csv"), 2, 2, "20 文字"},
        {"unknown grade", roster("番号,名前,学年\n1,青木,小7\n"), QStringLiteral("students.csv"), 2, 3, "学年「小7」"},
        {"bad status", roster("番号,名前,学年,状態\n1,青木,小3,9\n"), QStringLiteral("students.csv"), 2, 4, "状態"},
        {"quote left open", roster("番号,名前,学年\n1,\"青木,小3\n"), QStringLiteral("students.csv"), 2, 2, "閉じて"},
        {"more than 1000 words", words(utf8(wordsCsv(11, 91))), QStringLiteral("words.csv"), 1001, 0, "1000 語"},
        {"unit of more than 100 words", words(unitOf101), QStringLiteral("words.csv"), 101, 1, "100 語"},
        {"more than 99 levels of single units", words(utf8(wordsCsv(100, 1))), QStringLiteral("words.csv"), 100, 1, "99"},
        {"three levels for 34 units", words(utf8(wordsCsv(34, 1)), true), QStringLiteral("words.csv"), 34, 1, "33"},
        {"empty answer", words(utf8(QStringLiteral("L1,りんご,apple\nL1,本,\n"))), QStringLiteral("words.csv"), 2, 3, "英語が空"},
        {"prompt Shift-JIS cannot hold", words(utf8(QStringLiteral("L1,𠮷,good\n"))), QStringLiteral("words.csv"), 1, 2, "Shift-JIS"},
        {"comma inside an item", words(utf8(QStringLiteral("L1,\"赤い, 本\",red book\n"))), QStringLiteral("words.csv"), 1, 2, "カンマ"},
        {"words not UTF-8 nor Shift-JIS", words(QByteArray("L1,\x82\x20x,a\n")), QStringLiteral("words.csv"), 1, 0, "文字コード"},
        {"program folder with a dot", words(utf8(QStringLiteral("L1,本,book\n")), false, QStringLiteral("tango.v2")), {}, 0, 0, "「.」"},
        {"school code of four digits", [](SetupJobs& t) { return planSchool({t.data, QStringLiteral("塾"), QStringLiteral("1234"), 4}, testInstallation()); }, {}, 0, 0, "5桁"},
        {"school name Shift-JIS cannot hold", [](SetupJobs& t) { return planSchool({t.data, QStringLiteral("塾🙂"), {}, 4}, testInstallation()); }, {}, 0, 0, "Shift-JIS"},
        {"school name read as a code", [](SetupJobs& t) { return planSchool({t.data, QStringLiteral("123塾"), {}, 4}, testInstallation()); }, {}, 0, 0, "数字で始まって"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        // The snapshot is taken before planning, so planning must not write anything either.
        const auto before = snapshot(root);
        try {
            const Plan plan = c.run(*this);
            // Replacement is allowed, so a refusal can come only from the input and not from files
            // that already exist.
            applyPlan(plan, true);
            // Reached only if neither planning nor applying threw.
            ADD_FAILURE() << "accepted";
        } catch (const SetupError& e) {
            // e.file holds the bare input name, as written in the case.
            EXPECT_EQ(e.file, c.file) << e.text().toStdString();
            EXPECT_EQ(e.line, c.line) << e.text().toStdString();
            EXPECT_EQ(e.column, c.column) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text().toStdString();
            if (c.line > 0) {
                // When a line is named, the message starts with the file name and that line.
                EXPECT_TRUE(e.text().startsWith(c.file + QStringLiteral(" %1行目").arg(c.line))) << e.text().toStdString();
            }
        }
        auto after = snapshot(root);
        // The inputs themselves were written by the case.
        for (auto it = after.begin(); it != after.end();)
            it = it->first.endsWith(QStringLiteral(".csv")) && !it->first.contains(QStringLiteral("/data/")) ? after.erase(it) : std::next(it);
        auto expected = before;
        for (auto it = expected.begin(); it != expected.end();)
            it = it->first.endsWith(QStringLiteral(".csv")) && !it->first.contains(QStringLiteral("/data/")) ? expected.erase(it) : std::next(it);
        EXPECT_TRUE(after == expected);
    }
}

TEST_F(SetupJobs, ExistingFilesAreReplacedOnlyWhenAsked)
{
    school();
    const auto before = snapshot(root);
    // The same data folder with other details and no replacement is refused, and not a byte
    // changes.
    EXPECT_THROW(school(QStringLiteral("別の塾")), SetupError);
    EXPECT_TRUE(snapshot(root) == before);
    applyPlan(planSchool({data, QStringLiteral("別の塾"), {}, 3}, testInstallation()), true);
    // With replacement the common file is rewritten: start month 3, the quoted name, then eight
    // zeros, in Shift-JIS with CR LF.
    EXPECT_EQ(test::readBytes(data + QStringLiteral("/共通データ.txt")), cp932(QStringLiteral("3,\"別の塾\",0,0,0,0,0,0,0,0\r\n")));

    // A second computer of the same course joins it: the shared course files stay.
    const QString words = input(QStringLiteral("w.csv"), utf8(QStringLiteral("L1,本,book\n")));
    applyPlan(planCourse(course(QStringLiteral("単語"), words, QStringLiteral("英単語")), testInstallation()), false);
    // Overwrites the shared standards, so the join below can be shown to keep them.
    test::writeBytes(data + QStringLiteral("/単語/タイム回数データ.txt"), "edited by the teacher\r\n");
    const QString otherParent = root + QStringLiteral("/pc2");
    auto second = course(QStringLiteral("単語"), words, QStringLiteral("英単語"));
    second.programFolder = otherParent + QStringLiteral("/単語");
    // A second program folder of the same name under another parent is refused without join, and
    // the message points to --join.
    try {
        applyPlan(planCourse(second, testInstallation()), false);
        ADD_FAILURE() << "a second course of the same folder name was not refused";
    } catch (const SetupError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("--join"))) << e.text().toStdString();
    }
    second.join = true;
    // With join the new program folder is set up, E0002vv.ccc included, and the shared standards
    // keep the edited bytes.
    applyPlan(planCourse(second, testInstallation()), false);
    EXPECT_TRUE(QFileInfo::exists(otherParent + QStringLiteral("/単語/E0002vv.ccc")));
    EXPECT_EQ(test::readBytes(data + QStringLiteral("/単語/タイム回数データ.txt")), QByteArray("edited by the teacher\r\n"));

    // パスデータ.txt naming another data folder is the school's: refused, unless replaced.
    test::writeBytes(parent + QStringLiteral("/パスデータ.txt"), cp932(QStringLiteral("\"/elsewhere/\",0,0,0,0,0,0,0,0,0\r\n")));
    auto another = course(QStringLiteral("英熟語"), words, QStringLiteral("英熟語"));
    EXPECT_THROW(applyPlan(planCourse(another, testInstallation()), false), SetupError);
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/英熟語")));
    // The same data folder: kept as it is, the course is added.
    test::writeBytes(parent + QStringLiteral("/パスデータ.txt"),
                     cp932(QStringLiteral("\"%1/\",0,0,0,0,0,0,0,0,0\r\n").arg(data)));
    // Once that file names this data folder it is kept as it is, and the course's 出題形式.csv appears
    // under the data folder.
    applyPlan(planCourse(another, testInstallation()), false);
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/英熟語/出題形式.csv")));
}

TEST_F(SetupJobs, LaunchersNameTheirFoldersAndTheMenuListsTheCourses)
{
    school();
    // A stand-in for the installed programs: prints what it was started with.
    const QString fake = input(QStringLiteral("fake-program"), "#!/bin/sh\necho \"$@\"\n");
    // Only the owner may read, write and run the script.
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Installation in = testInstallation();
    in.program = fake;
    in.menuProgram = fake;
    const QString words = input(QStringLiteral("w.csv"), utf8(QStringLiteral("L1,本,book\n")));
    applyPlan(planCourse(course(QStringLiteral("単語"), words, QStringLiteral("中学英単語")), in), false);
    applyPlan(planCourse(course(QStringLiteral("熟語"), words, QStringLiteral("英熟語 ベーシック")), in), false);
    // A folder without a course, which the course list must skip.
    QDir().mkpath(parent + QStringLiteral("/notacourse"));

    // Waits up to ten seconds and trims the newline that echo adds.
    auto runScript = [](const QString& script, const QStringList& args) {
        QProcess p;
        p.start(script, args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    // The launcher in a program folder passes --program-folder with that folder.
    EXPECT_EQ(runScript(parent + QStringLiteral("/単語/vocarimo"), {}), QStringLiteral("--program-folder ") + parent + QStringLiteral("/単語"));
    // Started through a symbolic link, it still names the real folder.
    QFile::link(parent + QStringLiteral("/熟語/vocarimo"), root + QStringLiteral("/link"));
    // Started through a link outside parent, the launcher still names 熟語's folder and not the
    // link's place.
    EXPECT_EQ(runScript(root + QStringLiteral("/link"), {}), QStringLiteral("--program-folder ") + parent + QStringLiteral("/熟語"));
    // The menu launcher passes --parent with the parent folder and forwards its own arguments.
    EXPECT_EQ(runScript(parent + QStringLiteral("/起動/プログラムメニューc.exe"), {QStringLiteral("001")}),
              QStringLiteral("--parent ") + parent + QStringLiteral(" 001"));

    // Only the two course folders are listed, in this order, each with its title and launcher
    // path.
    const auto courses = listCourses(parent);
    ASSERT_EQ(courses.size(), 2u);
    EXPECT_EQ(courses[0].title, QStringLiteral("中学英単語"));
    EXPECT_EQ(courses[0].program, parent + QStringLiteral("/単語/vocarimo"));
    EXPECT_EQ(courses[1].title, QStringLiteral("英熟語 ベーシック"));

    // A school's own menu is never replaced.
    test::writeBytes(parent + QStringLiteral("/起動/プログラムメニューc.exe"), "school's own");
    // Replacement is requested here, so the menu keeping its bytes shows that replacement does not
    // reach it.
    applyPlan(planCourse(course(QStringLiteral("文法"), words, QStringLiteral("文法")), in), true);
    EXPECT_EQ(test::readBytes(parent + QStringLiteral("/起動/プログラムメニューc.exe")), QByteArray("school's own"));
}
