#pragma once
#include "plan.h"

#include <QDate>
#include <QString>

namespace vc::setup {

// Where the installed pieces are that set-up copies or points at.
struct Installation {
    QString program;      // the drill program a course's launcher starts
    QString menuProgram;  // the program menu the menu launcher starts
    QString soundFolder;  // default cues: 新音ファイル.txt and the .wav files
    QString iconName = QStringLiteral("vocarimo");
};

// Finds the installation beside a set-up program: the package's layout
// (bin/ beside lib/vocarimo/ and share/vocarimo/) or a build folder (all
// programs in bin/, cues in share/vocarimo/).
Installation findInstallation(const QString& setupProgramFolder);

struct SchoolJob {
    QString dataFolder;
    QString name;
    QString code;            // five digits, or empty
    int yearStartMonth = 4;  // the month the school year begins
};

struct RosterJob {
    QString dataFolder;
    QString csvPath;
    QDate today;  // grades turn into birth years for this date's school year
};

struct CourseJob {
    QString programFolder;
    QString wordsPath;
    QString title;
    QString dataFolder;
    bool threeLevels = false;
    bool choices = false;
    bool tiles = false;
    // Another computer of a course already set up in the data folder: only the
    // program folder and the desktop entry are written.
    bool join = false;
    QString desktopFolder;  // where the course's desktop entry goes
};

// Each works out the whole job, checking its input first; SetupError on any
// problem, with nothing written.
Plan planSchool(const SchoolJob& job, const Installation& installation);
Plan planRoster(const RosterJob& job);
Plan planCourse(const CourseJob& job, const Installation& installation);

// The data folder as the files name it: absolute, with a trailing "/".
QString dataFolderText(const QString& folder);

} // namespace vc::setup
