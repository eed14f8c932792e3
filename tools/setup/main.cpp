// vocarimo-setup: the school's three set-up jobs, from a terminal or in a window.
//   vocarimo-setup school DATA_FOLDER --name NAME [--code 12345] [--year-start 4] [--replace]
//   vocarimo-setup roster DATA_FOLDER students.csv [--replace]
//   vocarimo-setup course PROGRAM_FOLDER words.csv --title TITLE --data DATA_FOLDER
//                  [--three-levels] [--choices] [--tiles] [--join] [--no-desktop-entry] [--replace]
//   vocarimo-setup window      (also without arguments on a desktop)
#include "setup/jobs.h"
#include "setup/setupwindow.h"
#include "setup/spreadsheet.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QMap>
#include <QSet>
#include <QStandardPaths>
#include <cstdio>

namespace {

// The text is always written as UTF-8 with a newline, whatever the locale. fwrite with the exact
// byte count writes every byte, including any zero byte.
void print(FILE* to, const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
}

// Exit code 2 marks bad arguments. main uses 1 for a job that failed with SetupError, and 0 means
// success.
int usage()
{
    print(stderr, QStringLiteral(
        "使い方:\n"
        "  vocarimo-setup school データフォルダ --name 学校名 [--code 5桁の学校コード] [--year-start 学年の始まりの月]\n"
        "  vocarimo-setup roster データフォルダ 名簿.csv\n"
        "  vocarimo-setup course プログラムフォルダ 単語.csv --title 教材の名前 --data データフォルダ\n"
        "                 [--three-levels] [--choices] [--tiles] [--join] [--no-desktop-entry]\n"
        "  vocarimo-setup window   （設定の画面を開きます）\n"
        "どの仕事も、既にあるファイルは --replace を付けたときだけ置き換えます。\n"
        "名簿.csv の1行目は見出し: 番号, 名前, 学年（小3, 中1 など）または 生年, 状態（省略可）。\n"
        "単語.csv は1行に 単元,日本語,英語。どちらも UTF-8 でも Shift-JIS でも読めます。"));
    return 2;
}

// Options after the positional arguments: "--name X" takes a value, "--replace" does not.
struct Args {
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;
};

// Options may appear anywhere among the positional arguments. A repeated valued option keeps its
// last value. For example, "d --name X --replace" gives positional [d], --name=X and the flag
// --replace. A trailing "--name" with no value, or any unknown "--" word, fails the parse.
bool parse(const QStringList& in, const QSet<QString>& valued, const QSet<QString>& flags, Args* out)
{
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QString& a = in[i];
        if (valued.contains(a)) {
            if (i + 1 >= in.size())
                return false;
            out->values[a] = in[++i];
        } else if (flags.contains(a)) {
            out->flags.insert(a);
        } else if (a.startsWith(QStringLiteral("--"))) {
            return false;
        } else {
            out->positional << a;
        }
    }
    return true;
}

QString absolute(const QString& path)
{
    // A relative path is resolved against the current folder and then cleaned, so "../a/./b" run
    // from /x/y becomes /x/a/b.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

int run(const QStringList& args)
{
    using namespace vc::setup;
    // With no arguments, job is empty and falls through to usage().
    const QString job = args.value(0);
    // The installation is looked up from the tool's own folder, the same way the window is given
    // its installation.
    const Installation installation = findInstallation(QCoreApplication::applicationDirPath());
    Args a;
    Plan plan;
    if (job == QStringLiteral("school")) {
        if (!parse(args.mid(1), {QStringLiteral("--name"), QStringLiteral("--code"), QStringLiteral("--year-start")},
                   {QStringLiteral("--replace")}, &a) || a.positional.size() != 1 || !a.values.contains(QStringLiteral("--name")))
            return usage();
        SchoolJob school;
        school.dataFolder = absolute(a.positional[0]);
        school.name = a.values[QStringLiteral("--name")];
        school.code = a.values.value(QStringLiteral("--code"));
        // A non-numeric --year-start, such as "April", fails toInt and becomes 0. When the option
        // is absent, SchoolJob's own default is left in place.
        bool ok = true;
        if (a.values.contains(QStringLiteral("--year-start")))
            school.yearStartMonth = a.values[QStringLiteral("--year-start")].toInt(&ok);
        if (!ok)
            school.yearStartMonth = 0;
        plan = planSchool(school, installation);
    } else if (job == QStringLiteral("roster")) {
        if (!parse(args.mid(1), {}, {QStringLiteral("--replace")}, &a) || a.positional.size() != 2)
            return usage();
        // The roster plan is given today's date.
        plan = planRoster({absolute(a.positional[0]), absolute(a.positional[1]), QDate::currentDate()});
    } else if (job == QStringLiteral("course")) {
        if (!parse(args.mid(1), {QStringLiteral("--title"), QStringLiteral("--data")},
                   {QStringLiteral("--replace"), QStringLiteral("--three-levels"), QStringLiteral("--choices"),
                    QStringLiteral("--tiles"), QStringLiteral("--join"), QStringLiteral("--no-desktop-entry")},
                   &a) ||
            a.positional.size() != 2 || !a.values.contains(QStringLiteral("--title")) || !a.values.contains(QStringLiteral("--data")))
            return usage();
        CourseJob course;
        course.programFolder = absolute(a.positional[0]);
        course.wordsPath = absolute(a.positional[1]);
        course.title = a.values[QStringLiteral("--title")];
        course.dataFolder = absolute(a.values[QStringLiteral("--data")]);
        course.threeLevels = a.flags.contains(QStringLiteral("--three-levels"));
        course.choices = a.flags.contains(QStringLiteral("--choices"));
        course.tiles = a.flags.contains(QStringLiteral("--tiles"));
        course.join = a.flags.contains(QStringLiteral("--join"));
        // Unless --no-desktop-entry is passed, the course job writes a desktop entry to the user's
        // applications location, which on Linux is under XDG_DATA_HOME.
        if (!a.flags.contains(QStringLiteral("--no-desktop-entry")))
            course.desktopFolder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        plan = planCourse(course, installation);
    } else {
        return usage();
    }
    // Only after the plan is applied are its notes printed, each prefixed with 注意. A SetupError
    // thrown while applying skips both loops and is reported by main.
    for (const QString& line : applyPlan(plan, a.flags.contains(QStringLiteral("--replace"))))
        print(stdout, line);
    for (const QString& note : plan.notes)
        print(stdout, QStringLiteral("注意: ") + note);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // QT_QPA_PLATFORM counts as a display, so a run such as an offscreen one with no arguments
    // still opens the window.
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                         qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    const bool window = (argc == 2 && QByteArray(argv[1]) == "window") || (argc == 1 && display);
    if (window) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Vocarimo"));
        vc::setup::SetupWindow w(vc::setup::findInstallation(QCoreApplication::applicationDirPath()));
        w.show();
        return app.exec();
    }
    // The terminal jobs use QCoreApplication, so they need no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vocarimo"));
    try {
        return run(QCoreApplication::arguments().mid(1));
    } catch (const vc::setup::SetupError& e) {
        print(stderr, QStringLiteral("vocarimo-setup: ") + e.text());
        // When the failing job wrote nothing, stderr also says so, in the same words as the
        // window's summary.
        if (!e.wroteSome)
            print(stderr, QStringLiteral("何も書き込んでいません。"));
        return 1;
    }
}
