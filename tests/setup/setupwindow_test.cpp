// The set-up window does the command's jobs, byte for byte; the program menu
// lists a school's courses and starts the chosen one.
#include "common/testutil.h"

#include "platform/process.h"
#include "setup/jobs.h"
#include "setup/menuwindow.h"
#include "setup/setupwindow.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace vc;
using namespace vc::setup;

namespace {

// Every file below `root` except the inputs, with its bytes.
std::map<QString, QByteArray> written(const QString& root)
{
    std::map<QString, QByteArray> files;
    // The walk includes hidden files and descends into every subfolder, so the data folder, the
    // program folder and the applications folder under root are all compared.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Inputs under in/ are skipped because both runs read the same ones. Each kept file's
        // bytes get "<x>" appended when it is executable, so a missing execute bit shows up as a
        // byte difference.
        if (!path.startsWith(root + QStringLiteral("/in/")))
            files[path] = test::readBytes(path) + (QFileInfo(path).isExecutable() ? "<x>" : "");
    }
    return files;
}

// Every path lives under one fresh temporary folder, so each test starts empty and cleans up after
// itself.
struct SetupWindowTest : ::testing::Test {
    QTemporaryDir tmp;
    // This is declared after tmp, so the folder exists before its path is read. The path members
    // below are built on root in turn.
    QString root = tmp.path();
    QString data = root + QStringLiteral("/srv/data");
    QString program = root + QStringLiteral("/juku/単語");
    QString roster;
    QString words;
    // The window takes its installation from the build's bin folder. The command-line tool also
    // resolves from that folder, since its binary sits there.
    SetupWindow window{findInstallation(QStringLiteral(VC_BINARY_DIR "/bin"))};

    void SetUp() override
    {
        // Pointing XDG_DATA_HOME under root sends anything written to the user's applications
        // location into root/xdg. There written() sees it and the later cleanup removes it.
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/xdg")).toUtf8());
        roster = root + QStringLiteral("/in/students.csv");
        words = root + QStringLiteral("/in/words.csv");
        QDir().mkpath(root + QStringLiteral("/in"));
        test::writeBytes(roster, QStringLiteral("番号,名前,学年\n1,青木 翔太,小3\n2,石井 美咲,中2\n").toUtf8());
        test::writeBytes(words, QStringLiteral("L1,りんご,apple\nL1,本,book\nL2,ねこ,cat\n").toUtf8());
    }
    // The page is found by object name anywhere in the window, and the result is null if no widget
    // has that name.
    QWidget* page(const char* name) { return window.findChild<QWidget*>(QString::fromLatin1(name)); }
    void type(QWidget* on, const char* field, const QString& text)
    {
        auto* edit = on->findChild<QLineEdit*>(QString::fromLatin1(field));
        // An ASSERT inside this void helper only leaves the helper. The calling test goes on, but
        // the failure is still recorded.
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }
    void show(const char* name)
    {
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pages"));
        tabs->setCurrentWidget(page(name));
    }
    QString run(const char* name)
    {
        // Every page has its own "run" button, but they share one "summary" box. So the text read
        // back is always the result of the click just made.
        QTest::mouseClick(page(name)->findChild<QPushButton*>(QStringLiteral("run")), Qt::LeftButton);
        return window.findChild<QPlainTextEdit*>(QStringLiteral("summary"))->toPlainText();
    }
};

} // namespace

// The three jobs run through the window, and the files are snapshotted and deleted. The command
// then runs with the same arguments, and the two snapshots must match byte for byte, executable
// bits included.
TEST_F(SetupWindowTest, DoesTheThreeJobsAsTheCommandDoes)
{
    window.show();
    QWidget* school = page("schoolPage");
    type(school, "dataFolder", data);
    type(school, "schoolName", QStringLiteral("みどり塾"));
    type(school, "schoolCode", QStringLiteral("10001"));
    // A value of 3 here matches --year-start 3 in the command below, so both runs plan the same
    // school.
    school->findChild<QSpinBox*>(QStringLiteral("yearStart"))->setValue(3);
    EXPECT_TRUE(run("schoolPage").startsWith(QStringLiteral("できました")));

    show("rosterPage");
    // The data folder carries over from the school's page.
    EXPECT_EQ(page("rosterPage")->findChild<QLineEdit*>(QStringLiteral("dataFolder"))->text(), data);
    type(page("rosterPage"), "rosterCsv", roster);
    EXPECT_TRUE(run("rosterPage").startsWith(QStringLiteral("できました")));

    show("coursePage");
    QWidget* course = page("coursePage");
    type(course, "programFolder", program);
    type(course, "wordsCsv", words);
    type(course, "title", QStringLiteral("中学英単語"));
    // These two boxes match --three-levels and --choices in the command below.
    course->findChild<QCheckBox*>(QStringLiteral("threeLevels"))->setChecked(true);
    course->findChild<QCheckBox*>(QStringLiteral("choices"))->setChecked(true);
    const QString summary = run("coursePage");
    EXPECT_TRUE(summary.startsWith(QStringLiteral("できました"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("合格タイム 6レベル"))) << summary.toStdString();

    const auto fromWindow = written(root);
    ASSERT_EQ(fromWindow.size(), 11u + 1u + 10u);  // school (with 9 cues), roster, course
    // Only in/ is left, so the command starts from the same empty state. Without this, its jobs
    // would be refused because the files already exist and --replace is not passed.
    for (const QString& gone : {root + QStringLiteral("/srv"), root + QStringLiteral("/juku"), root + QStringLiteral("/xdg")})
        QDir(gone).removeRecursively();

    // Each run may take up to 30 seconds and must exit with 0. On failure its stderr is printed.
    auto command = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(VC_BINARY_DIR "/bin/vocarimo-setup"), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    command({QStringLiteral("school"), data, QStringLiteral("--name"), QStringLiteral("みどり塾"), QStringLiteral("--code"),
             QStringLiteral("10001"), QStringLiteral("--year-start"), QStringLiteral("3")});
    command({QStringLiteral("roster"), data, roster});
    command({QStringLiteral("course"), program, words, QStringLiteral("--title"), QStringLiteral("中学英単語"), QStringLiteral("--data"),
             data, QStringLiteral("--three-levels"), QStringLiteral("--choices")});
    const auto fromCommand = written(root);
    // Comparing the whole maps also catches files only the command wrote. The loop then names each
    // differing path, and paths the command did not write compare against "<missing>".
    EXPECT_TRUE(fromWindow == fromCommand);
    for (const auto& [path, bytes] : fromWindow)
        EXPECT_EQ(fromCommand.count(path) ? fromCommand.at(path) : QByteArray("<missing>"), bytes) << path.toStdString();
}

TEST_F(SetupWindowTest, ARefusedJobNamesThePlaceAndWritesNothing)
{
    window.show();
    type(page("schoolPage"), "dataFolder", data);
    type(page("schoolPage"), "schoolName", QStringLiteral("みどり塾"));
    run("schoolPage");
    test::writeBytes(roster, QStringLiteral("番号,名前,学年\n1,青木,小3\n1,石井,小4\n").toUtf8());
    show("rosterPage");
    type(page("rosterPage"), "rosterCsv", roster);
    const QString summary = run("rosterPage");
    EXPECT_TRUE(summary.contains(QStringLiteral("students.csv 3行目 1列目（番号）"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("何も書き込んでいません"))) << summary.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/新名簿.txt")));

    // Running the school's job again is refused until replacing is asked for.
    show("schoolPage");
    // The school files from the first run already exist, so a plain rerun is refused.
    EXPECT_TRUE(run("schoolPage").startsWith(QStringLiteral("できませんでした")));
    page("schoolPage")->findChild<QCheckBox*>(QStringLiteral("replace"))->setChecked(true);
    EXPECT_TRUE(run("schoolPage").contains(QStringLiteral("置き換え: ")));
}

// Two course folders each hold a softname.txt in CP932 with a quoted title, and an
// owner-executable vocarimo script. Their titles must be listed, and the chosen one started
// through the launcher.
TEST(ProgramMenuTest, ListsTheSchoolsCoursesAndStartsTheChosenOne)
{
    QTemporaryDir tmp;
    const QString parent = tmp.path();
    for (const auto& [folder, title] : {std::pair{QStringLiteral("単語"), QStringLiteral("中学英単語")},
                                        std::pair{QStringLiteral("熟語"), QStringLiteral("英熟語")}}) {
        QDir().mkpath(parent + u'/' + folder);
        test::writeCp932(parent + u'/' + folder + QStringLiteral("/softname.txt"), {u'"' + title + u'"'});
        test::writeBytes(parent + u'/' + folder + QStringLiteral("/vocarimo"), "#!/bin/sh\n");
        QFile::setPermissions(parent + u'/' + folder + QStringLiteral("/vocarimo"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // 起動 has neither softname.txt nor vocarimo, and it must not be listed, which is why the count
    // is 2.
    QDir().mkpath(parent + QStringLiteral("/起動"));

    RecordingLauncher launcher;
    ProgramMenu menu(parent, launcher);
    menu.show();
    auto* list = menu.findChild<QListWidget*>(QStringLiteral("courses"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("中学英単語"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("英熟語"));
    list->setCurrentRow(1);
    // Return on the selected row starts that folder's vocarimo, and the menu is hidden afterwards.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, parent + QStringLiteral("/熟語/vocarimo"));
    EXPECT_FALSE(menu.isVisible());

    // A parent with no course folders lists nothing, so the start button stays disabled.
    QTemporaryDir empty;
    ProgramMenu none(empty.path(), launcher);
    EXPECT_FALSE(none.findChild<QPushButton*>(QStringLiteral("start"))->isEnabled());
}
