#include "navigator.h"
#include "program.h"

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/qtmessages.h"
#include "platform/qtscreenscale.h"
#include "platform/qtsound.h"
#include "platform/qtspeech.h"
#include "platform/random.h"
#include "printing/printjob.h"
#include "startup/appstate.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <memory>

namespace {

// A course's launcher names its program folder, so one installed program
// serves every course; a program copied into its folder finds the folder itself.
QString programFolder()
{
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--program-folder"));
    if (at >= 0 && at + 1 < args.size())
        return QDir(args[at + 1]).absolutePath();
    return QCoreApplication::applicationDirPath();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    vc::applyScreenScale();
    QApplication::setApplicationName(QStringLiteral("Vocarimo"));

    vc::SystemClock clock;
    vc::SystemRandom random;
    vc::QtMessageService messages;
    vc::ProcessLauncher launcher;
    const QString folder = programFolder();
    // One run per course: the guard belongs to the program folder, not to the shared program.
    vc::LockFileInstanceGuard instance(folder + QStringLiteral("/vocarimo"));
    vc::QtSoundPlayer sound;
    vc::QtVoiceFactory voices;
    vc::SystemPrintService printing(&clock);

    auto state = std::make_unique<vc::AppState>();
    vc::AppNavigator navigator(*state);
    state->services = {&clock, &random, &messages, &launcher, &instance, &navigator, &sound, &voices, &printing};
    // Runs that cannot reach the shared folder wait here, on this computer.
    state->LocalDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);

    vc::startProgram(*state, navigator, folder);
    return app.exec();
}
