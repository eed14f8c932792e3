/*
 * Provides helpers shared by the set-up jobs: path joining and trailing-slash trimming, CP932 and
 * UTF-8 line encoding, and checks for text kept in the program's quoted fields. It also reads
 * input files, parses lenient whole numbers, reads the school year's start month from 共通データ.txt,
 * and quotes desktop-entry arguments. Failures surface as SetupError, with file, line and column
 * where known so callers can point at the bad cell.
 */
#include "jobutil.h"

#include "platform/errors.h"
#include "platform/fieldlist.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vc::setup::detail {

QString joinPath(const QString& folder, const QString& name)
{
    // Adds a "/" only when the folder lacks one; "/a/" and "/a" both give "/a/b".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString withoutSlash(QString folder)
{
    // The size check keeps a lone "/" intact; "/a//" becomes "/a".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// Lines of a file the program reads: CP932, CR LF after every line.
QByteArray cp932Lines(const QStringList& lines, const QString& file)
{
    QString bad;
    // A final CR LF is appended, so the last line is terminated like the rest. On failure, bad
    // carries the character reported to the user.
    const auto bytes = Cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &bad);
    if (!bytes)
        throw SetupError(file, 0, 0, {}, QStringLiteral("文字「%1」は Shift-JIS で書けません。").arg(bad));
    return *bytes;
}

// A text the program's files keep in double quotes: no quote inside, and
// every character must have a Shift-JIS code.
void checkFileText(const QString& text, const QString& file, int line, int column, const QString& columnName,
                   const QString& label)
{
    // Checks run in order: a double quote, then CR or LF, then Shift-JIS encoding. The first
    // failure names the label and position.
    if (text.contains(u'"'))
        throw SetupError(file, line, column, columnName, QStringLiteral("%1に引用符（\"）は使えません。").arg(label));
    if (text.contains(u'\n') || text.contains(u'\r'))
        throw SetupError(file, line, column, columnName, QStringLiteral("%1に改行は使えません。").arg(label));
    QString bad;
    if (!Cp932::encode(text, &bad))
        throw SetupError(file, line, column, columnName,
                         QStringLiteral("%1の文字「%2」は Shift-JIS で書けません。別の字に替えてください。").arg(label, bad));
}

void requireAbsoluteFolder(const QString& folder, const QString& label)
{
    if (folder.trimmed().isEmpty())
        throw SetupError(QStringLiteral("%1を指定してください。").arg(label));
    // Only the form of the path is checked; the folder need not exist yet.
    if (!QDir::isAbsolutePath(folder))
        throw SetupError(QStringLiteral("%1「%2」は / で始まるフォルダの場所で書いてください。").arg(label, folder));
}

QByteArray readInput(const QString& path)
{
    QFile f(path);
    // The isFile test makes a missing path and a folder fail with the same message as an
    // unopenable file.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw SetupError(displayName(path), 0, 0, {}, QStringLiteral("ファイルを読めません（%1）。").arg(path));
    return f.readAll();
}

// Whole numbers as people type them in a spreadsheet: full-width digits too.
bool wholeNumber(const QString& text, int* out)
{
    // NFKC turns full-width digits such as "１２" into "12". The nine-character cap keeps toInt
    // below 2^31. A sign, decimal point or inner space fails, and *out is left untouched.
    const QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (t.isEmpty() || t.size() > 9)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    *out = t.toInt();
    return true;
}

int schoolYearStartMonth(const QString& dataFolder)
{
    const QString path = joinPath(dataFolder, QStringLiteral("共通データ.txt"));
    // The school job must have run first, because that job writes this file.
    if (!QFileInfo::exists(path))
        throw SetupError(QStringLiteral("データフォルダ「%1」に 共通データ.txt がありません。先に学校の設定をしてください。").arg(dataFolder));
    try {
        auto reader = FieldListReader::fromFile(path);
        // The month is the first field of the file's first line, as planSchool writes it.
        const int month = reader.nextInt();
        if (month < 1 || month > 12)
            throw SetupError(QStringLiteral("共通データ.txt"), 1, 1, {}, QStringLiteral("学年の始まりの月が 1～12 ではありません。"));
        return month;
    } catch (const DataError& e) {
        throw SetupError(e.message());
    }
}

QString desktopQuoted(const QString& text)
{
    QString q;
    for (QChar c : text) {
        // Follows desktop-entry Exec quoting: ", ` and $ get a backslash. A backslash becomes
        // four, escaped once for the quoted argument and once for the string value. A % is doubled
        // so it is not read as a field code.
        if (c == u'"' || c == u'`' || c == u'$')
            q += QStringLiteral("\\") + c;
        else if (c == u'\\')
            q += QStringLiteral("\\\\\\\\");
        else if (c == u'%')
            q += QStringLiteral("%%");
        else
            q += c;
    }
    return u'"' + q + u'"';
}

QByteArray utf8Lines(const QStringList& lines)
{
    // LF line ends in UTF-8 with a final newline, unlike the CP932 CR LF files the drill program
    // reads.
    return (lines.join(u'\n') + u'\n').toUtf8();
}

} // namespace vc::setup::detail
