#pragma once
#include <QString>
#include <QStringList>

namespace vc::setup {

// The texts set-up writes, line by line (without line ends).

// 出題形式.csv: label, value, comment on each of its seven lines.
QStringList formatLines(bool threeLevels, bool choices, bool tiles);
// The notice pages shown on the name-selection and level screens; the school edits them.
QStringList nameNoticePage(const QString& title);
QStringList resultsNoticePage();
// A course's launcher in its program folder: starts the installed program for
// this folder, so upgrading the package upgrades every course.
QStringList launcherScript(const QString& program);
// The program menu's launcher at <parent>/起動/: lists the courses of <parent>.
QStringList menuScript(const QString& menuProgram);
// A desktop entry; `exec` is already quoted for the Exec key.
QStringList desktopEntry(const QString& name, const QString& exec, const QString& icon);

} // namespace vc::setup
