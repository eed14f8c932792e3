/*
 * Reads a spreadsheet's CSV export into cells and reports each failure as a SetupError carrying
 * file, line and column. decodeSpreadsheet turns the bytes into text, trying UTF-8 first and CP932
 * second. parseCsvLines then splits that text into numbered lines of cells. Both throw SetupError,
 * whose text() puts the location in front of the problem.
 */
#include "spreadsheet.h"

#include "platform/textcodec.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace vc::setup {

// The runtime_error message holds only the problem; the location shows up only through text().
SetupError::SetupError(QString file_, int line_, int column_, QString columnName_, QString problem_)
    : std::runtime_error(problem_.toStdString()), file(std::move(file_)), line(line_), column(column_),
      columnName(std::move(columnName_)), problem(std::move(problem_))
{
}

SetupError::SetupError(QString problem_) : std::runtime_error(problem_.toStdString()), problem(std::move(problem_)) {}

QString SetupError::text() const
{
    QString where = file;
    if (line > 0)
        where += QStringLiteral(" %1行目").arg(line);
    if (column > 0) {
        where += QStringLiteral(" %1列目").arg(column);
        if (!columnName.isEmpty())
            where += QStringLiteral("（%1）").arg(columnName);
    }
    return where.isEmpty() ? problem : where + QStringLiteral(": ") + problem;
}

QString displayName(const QString& path)
{
    // Keeps only the last path part, so "/data/students.csv" shows as "students.csv".
    return QFileInfo(path).fileName();
}

namespace {

int lineOfOffset(const QByteArray& bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i)
        if (bytes[i] == '\n')
            ++line;
    return line;
}

} // namespace

QString decodeSpreadsheet(const QByteArray& input, const QString& fileName)
{
    QByteArray bytes = input;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    // The mark is removed before decoding, so the text does not start with U+FEFF.
    if (bom)
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Empty input decodes without error and comes back as an empty string.
    if (!utf8.hasError())
        return text;
    // A byte-order mark claims UTF-8, so bad bytes after it are refused instead of being retried
    // as CP932.
    if (bom)
        throw SetupError(fileName, 0, 0, {}, QStringLiteral("UTF-8 と書かれていますが、UTF-8 として読めない文字があります。"));
    qsizetype offset = 0;
    if (auto decoded = Cp932::decode(bytes, &offset))
        return *decoded;
    throw SetupError(fileName, lineOfOffset(bytes, offset), 0, {},
                     QStringLiteral("文字コードが読めません（UTF-8 でも Shift-JIS でもありません）。"
                                    "表計算ソフトで「CSV UTF-8」または「CSV」として保存し直してください。"));
}

std::vector<CsvLine> parseCsvLines(const QString& text, const QString& fileName)
{
    std::vector<CsvLine> out;
    // Blank lines still advance n, so parsed.line keeps the file's own numbering; a quoted cell
    // cannot run past a line end because the split comes first.
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // Drops the carriage return of a CRLF line end.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        CsvLine parsed;
        parsed.line = static_cast<int>(n + 1);
        QString cell;
        bool quoted = false;
        bool wasQuoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted) {
                if (c == u'"') {
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        cell += u'"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    cell += c;
                }
            } else if (c == u'"' && cell.trimmed().isEmpty() && !wasQuoted) {
                quoted = true;
                wasQuoted = true;
                cell.clear();
            } else if (c == u',') {
                // A quoted cell is not trimmed, so spaces inside the quotes are kept; an unquoted
                // cell loses its surrounding blanks.
                parsed.cells << (wasQuoted ? cell : cell.trimmed());
                cell.clear();
                wasQuoted = false;
            } else if (!wasQuoted) {
                cell += c;
            } else if (!c.isSpace()) {
                throw SetupError(fileName, parsed.line, static_cast<int>(parsed.cells.size() + 1), {},
                                 QStringLiteral("引用符（\"）で囲んだ値の後に文字があります。"));
            }
        }
        if (quoted)
            throw SetupError(fileName, parsed.line, static_cast<int>(parsed.cells.size() + 1), {},
                             QStringLiteral("引用符（\"）が閉じていません。"));
        // The last cell is added after the loop, so "a," gives two cells, a and an empty one, and
        // """" gives one cell holding a single quote.
        parsed.cells << (wasQuoted ? cell : cell.trimmed());
        out.push_back(std::move(parsed));
    }
    return out;
}

} // namespace vc::setup
