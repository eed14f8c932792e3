#pragma once
// Helpers shared by the set-up jobs.
#include "spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vc::setup::detail {

QString joinPath(const QString& folder, const QString& name);
QString withoutSlash(QString folder);
// Lines of a file the program reads: CP932, CR LF after every line.
QByteArray cp932Lines(const QStringList& lines, const QString& file);
// A text the program's files keep in double quotes: no quote or line end in
// it, and every character must have a Shift-JIS code.
void checkFileText(const QString& text, const QString& file, int line, int column, const QString& columnName,
                   const QString& label);
void requireAbsoluteFolder(const QString& folder, const QString& label);
QByteArray readInput(const QString& path);
bool wholeNumber(const QString& text, int* out);
int schoolYearStartMonth(const QString& dataFolder);
QString desktopQuoted(const QString& text);
QByteArray utf8Lines(const QStringList& lines);

} // namespace vc::setup::detail
