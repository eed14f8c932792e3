#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace vc::setup {

// A refusal of the set-up jobs: what is wrong, and where (file, line, column)
// when it lies in an input file. Nothing has been written when one is thrown.
class SetupError : public std::runtime_error {
public:
    SetupError(QString file, int line, int column, QString columnName, QString problem);
    explicit SetupError(QString problem);

    QString file;
    int line = 0;        // 1-based, 0 when the problem is not on one line
    int column = 0;      // 1-based, 0 when it is not in one column
    QString columnName;  // the column's heading, when the file has one
    QString problem;
    bool wroteSome = false;  // a write failed after earlier files were written

    // "students.csv 3行目 2列目（名前）: …"
    QString text() const;
};

// A spreadsheet's export: UTF-8 with or without a byte-order mark, or
// Shift-JIS as Japanese spreadsheets save it. Valid UTF-8 is taken as UTF-8;
// anything else must be valid CP932. Throws SetupError naming the line of the
// first byte neither can read.
QString decodeSpreadsheet(const QByteArray& bytes, const QString& fileName);

struct CsvLine {
    int line = 0;  // 1-based line of the file
    QStringList cells;
};

// Comma-separated lines; a cell in double quotes may hold commas, and "" in
// it stands for one quote. Blank lines are left out; a cell is trimmed of
// surrounding blanks. A quote left open at the line's end is refused.
std::vector<CsvLine> parseCsvLines(const QString& text, const QString& fileName);

// The file's name as messages show it.
QString displayName(const QString& path);

} // namespace vc::setup
