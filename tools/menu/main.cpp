// vocarimo-menu: the program menu a school without one gets at
// <parent>/起動/プログラムメニューc.exe (a launcher that names <parent>).
//   vocarimo-menu --parent FOLDER [001]     the menu window
//   vocarimo-menu --parent FOLDER --list    the courses' titles, one a line
#include "platform/process.h"
#include "setup/courselist.h"
#include "setup/menuwindow.h"

#include <QApplication>
#include <cstdio>

namespace {

QString parentFolder(const QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--parent"));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QCoreApplication::applicationDirPath() + QStringLiteral("/..");
}

} // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) != "--list")
            continue;
        QCoreApplication app(argc, argv);
        for (const auto& course : vc::setup::listCourses(parentFolder(QCoreApplication::arguments())))
            std::printf("%s\n", course.title.toUtf8().constData());
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vocarimo"));
    vc::ProcessLauncher launcher;
    vc::setup::ProgramMenu menu(parentFolder(QCoreApplication::arguments()), launcher);
    menu.show();
    return app.exec();
}
