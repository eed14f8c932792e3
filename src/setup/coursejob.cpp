// The course job: a program folder and its course folder from a word list.
#include "jobs.h"

#include "jobutil.h"
#include "texts.h"

#include "coursetable/coursetable.h"
#include "pack.h"
#include "platform/errors.h"
#include "platform/fieldlist.h"
#include "platform/textcodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace vc::setup {

using namespace detail;

namespace {

// kMaxLevels limits units × levels per unit: with three levels per unit, at most 33 units fit.
constexpr int kMaxWords = 1000;
constexpr int kMaxUnitWords = 100;
constexpr int kMaxUnits = 100;
constexpr int kMaxLevels = 99;

struct WordList {
    std::vector<pack::Row> rows;
    // A new unit starts whenever the unit cell differs from the row before. Units A,A,B,A
    // therefore give unitRows {2,1,1}: a repeated name counts as a new unit.
    std::vector<int> unitRows;  // rows of each unit, in table order
};

WordList readWordList(const QString& path, bool threeLevels)
{
    const QString file = displayName(path);
    const auto lines = parseCsvLines(decodeSpreadsheet(readInput(path), file), file);
    static const QString names[] = {QStringLiteral("単元"), QStringLiteral("日本語"), QStringLiteral("英語")};
    WordList list;
    QString unit;
    for (const CsvLine& row : lines) {
        auto fail = [&](int column, const QString& problem) {
            // Column 0 means the whole row, and only columns 1 to 3 get a column name in the
            // error.
            return SetupError(file, row.line, column, column >= 1 && column <= 3 ? names[column - 1] : QString(), problem);
        };
        // Checks run per row in a fixed order: cell count, the three required cells being
        // non-blank, every cell's content, then the column, word, unit and level limits. The first
        // failure stops the whole read.
        if (row.cells.size() < 3)
            throw fail(row.cells.size() + 1, QStringLiteral("1行に 単元,日本語,英語 の3つを書いてください。"));
        for (int c = 0; c < 3; ++c)
            if (row.cells[c].trimmed().isEmpty())
                throw fail(c + 1, QStringLiteral("%1が空です。").arg(names[c]));
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            const QString& cell = row.cells[c];
            const int col = static_cast<int>(c + 1);
            if (cell.contains(u','))
                throw fail(col, QStringLiteral("「%1」にカンマ（,）があります。教材の項目にカンマは書けません。").arg(cell));
            if (cell.contains(kEndMarker))
                throw fail(col, QStringLiteral("「%1」に記号「%2」は書けません。").arg(cell, kEndMarker));
            QString bad;
            if (!Cp932::encode(cell, &bad))
                throw fail(col, QStringLiteral("文字「%1」は Shift-JIS で書けません。別の字に替えてください。").arg(bad));
        }
        if (row.cells.size() > CourseTable::kMaxColumns)
            throw fail(CourseTable::kMaxColumns + 1, QStringLiteral("1行の項目は %1 個までです。").arg(CourseTable::kMaxColumns));
        // The check comes before the push, so the 1001st word row fails.
        if (static_cast<int>(list.rows.size()) == kMaxWords)
            throw fail(0, QStringLiteral("単語が %1 語を超えています。1つの教材は %1 語までです。").arg(kMaxWords));
        if (list.unitRows.empty() || row.cells[0] != unit) {
            unit = row.cells[0];
            list.unitRows.push_back(0);
            const int units = static_cast<int>(list.unitRows.size());
            if (units > kMaxUnits)
                throw fail(1, QStringLiteral("単元が %1 個を超えています。").arg(kMaxUnits));
            // With one level per unit this check fires first: the 100th unit gives 100 > 99, so
            // only 99 units fit even though kMaxUnits is 100.
            if (units * (threeLevels ? 3 : 1) > kMaxLevels)
                throw fail(1, threeLevels ? QStringLiteral("単元「%1」でレベルが %2 を超えます（1単元3レベルでは単元は %3 個まで）。").arg(unit).arg(kMaxLevels).arg(kMaxLevels / 3)
                                          : QStringLiteral("単元「%1」でレベルが %2 を超えます（単元は %2 個まで）。").arg(unit).arg(kMaxLevels));
        }
        // The count is raised before the comparison, so the 101st row of a unit fails.
        if (++list.unitRows.back() > kMaxUnitWords)
            throw fail(1, QStringLiteral("単元「%1」の単語が %2 語を超えています。").arg(unit).arg(kMaxUnitWords));
        list.rows.push_back(row.cells);
    }
    if (list.rows.empty())
        throw SetupError(file, 0, 0, {}, QStringLiteral("単語が一つもありません。1行に 単元,日本語,英語 を書いてください。"));
    return list;
}

QString standardsLine(int target)
{
    // Under the default rounding mode, halves round to even: a target of 50 gives 75, and a target
    // of 15 gives 22.5, which becomes 22.
    const int minimum = static_cast<int>(std::nearbyint(target * 1.5));
    return QStringLiteral("%1,%2,30,3,1,5,60,7,1,,,").arg(target).arg(minimum);
}

} // namespace

// Everything is checked before any file is planned, and each check throws SetupError. The returned
// Plan lists folders and files with their bytes and rules for existing files; this function writes
// nothing.
Plan planCourse(const CourseJob& job, const Installation& installation)
{
    requireAbsoluteFolder(job.programFolder, QStringLiteral("プログラムフォルダ"));
    requireAbsoluteFolder(job.dataFolder, QStringLiteral("データフォルダ"));
    const QString program = withoutSlash(QDir::cleanPath(job.programFolder));
    const QString folderName = QFileInfo(program).fileName();
    // A root path such as "/" has an empty name and is refused here as well.
    if (folderName.isEmpty() || folderName.contains(u'.'))
        throw SetupError(QStringLiteral("プログラムフォルダの名前「%1」に「.」は使えません。").arg(folderName));
    if (folderName == QStringLiteral("起動") || folderName == QStringLiteral("音フォルダ"))
        throw SetupError(QStringLiteral("プログラムフォルダの名前に「%1」は使えません。").arg(folderName));
    const QString parent = QFileInfo(program).path();
    const QString data = dataFolderText(job.dataFolder);
    checkFileText(data, {}, 0, 0, {}, QStringLiteral("データフォルダの場所"));
    const QString title = job.title.trimmed();
    if (title.isEmpty())
        throw SetupError(QStringLiteral("教材の名前（タイトル）を入れてください。"));
    checkFileText(title, {}, 0, 0, {}, QStringLiteral("教材の名前"));
    const WordList words = readWordList(job.wordsPath, job.threeLevels);
    schoolYearStartMonth(data);  // the school must be set up first

    // The data text and the folder name are joined directly, with no separator added.
    const QString course = data + folderName;
    // Either of the two course files is enough to count the course as existing, and --join
    // requires that it exist.
    const bool courseExists = QFileInfo::exists(course + QStringLiteral("/出題形式.csv")) ||
                              QFileInfo::exists(course + QStringLiteral("/タイム回数データ.txt"));
    if (job.join && !courseExists)
        throw SetupError(QStringLiteral("データフォルダに教材フォルダ「%1」がまだありません。最初のコンピュータでは「このコンピュータを加える」"
                                        "（--join）を外してください。").arg(course));

    Plan plan;
    plan.folders << program << parent + QStringLiteral("/起動");
    QString refusal;  // for the shared course files
    // refusal is read when add is called, so each file keeps the message that was set at that
    // moment. Only the files added while it is non-empty carry it.
    auto add = [&plan, &refusal](const QString& path, QByteArray bytes, const QString& what, bool executable = false,
                                 PlannedFile::IfExists ifExists = PlannedFile::IfExists::Refuse) {
        plan.files.push_back({path, std::move(bytes), executable, ifExists, what, refusal});
    };

    add(program + QStringLiteral("/vocarimo"), utf8Lines(launcherScript(installation.program)), QStringLiteral("起動用"), true);
    add(program + QStringLiteral("/softname.txt"), cp932Lines({FieldListWriter().text(title).line()}, QStringLiteral("softname.txt")),
        QStringLiteral("教材の名前"));
    try {
        // Packing errors from pack::packRows come as std::runtime_error and are reported against
        // the word-list file.
        add(program + QStringLiteral("/E0002vv.ccc"), pack::packRows(words.rows), QStringLiteral("教材 %1語").arg(words.rows.size()));
    } catch (const std::runtime_error& e) {
        throw SetupError(displayName(job.wordsPath), 0, 0, {}, QString::fromStdString(e.what()));
    }

    // パスデータ.txt serves every course of the parent folder: one naming the
    // same data folder stays as it is.
    const QString pathsFile = parent + QStringLiteral("/パスデータ.txt");
    // An existing file naming another data folder, or one that cannot be read, stays under Refuse.
    auto pathsIfExists = PlannedFile::IfExists::Refuse;
    if (QFileInfo::exists(pathsFile)) {
        try {
            if (FieldListReader::fromFile(pathsFile).nextText() == data)
                pathsIfExists = PlannedFile::IfExists::Keep;
        } catch (const DataError&) {
        }
    }
    add(pathsFile,
        cp932Lines({FieldListWriter().text(data).number(0).number(0).number(0).number(0).number(0).number(0).number(0)
                        .number(0).number(0).line()},
                   QStringLiteral("パスデータ.txt")),
        QStringLiteral("データフォルダの場所"), false, pathsIfExists);
    // An existing menu launcher is kept as it is.
    add(parent + QStringLiteral("/起動/プログラムメニューc.exe"), utf8Lines(menuScript(installation.menuProgram)),
        QStringLiteral("プログラムメニュー"), true, PlannedFile::IfExists::Keep);

    // A joining computer plans only the program-side files and leaves the shared course files
    // untouched.
    if (!job.join) {
        plan.folders << course;
        refusal = QStringLiteral("データフォルダに教材フォルダ「%1」が既にあります。ほかのコンピュータで作った教材なら"
                                 "「このコンピュータを加える」（--join）を、作り直すなら「既にあるファイルを置き換える」"
                                 "（--replace）を選んでください。").arg(course);
        // refusal is set just before the shared course files and cleared right after them, so the
        // desktop entry planned below carries no message.
        add(course + QStringLiteral("/出題形式.csv"),
            cp932Lines(formatLines(job.threeLevels, job.choices, job.tiles), QStringLiteral("出題形式.csv")),
            QStringLiteral("出題形式"));
        QStringList standards{QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,")};
        // Each unit adds one standards line per level, all with the target 5 × its row count.
        // unitRows {10,3} with three levels gives three lines of 50,75 and three of 15,22.
        for (int unitRows : words.unitRows)
            for (int k = 0; k < (job.threeLevels ? 3 : 1); ++k)
                standards << standardsLine(5 * unitRows);
        add(course + QStringLiteral("/タイム回数データ.txt"), cp932Lines(standards, QStringLiteral("タイム回数データ.txt")),
            QStringLiteral("合格タイム %1レベル").arg(standards.size() - 1));
        add(course + QStringLiteral("/PageName.htm"), cp932Lines(nameNoticePage(title), QStringLiteral("PageName.htm")),
            QStringLiteral("お知らせ"));
        add(course + QStringLiteral("/PageSeisekisita.htm"), cp932Lines(resultsNoticePage(), QStringLiteral("PageSeisekisita.htm")),
            QStringLiteral("成績のお知らせ"));
        refusal.clear();
    }
    if (!job.desktopFolder.isEmpty()) {
        plan.folders << withoutSlash(job.desktopFolder);
        // The name comes from the first 10 hex digits of the SHA-1 of the program path, so
        // planning the same program folder again gives the same desktop file name.
        const QByteArray id = QCryptographicHash::hash(program.toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
        add(joinPath(job.desktopFolder, QStringLiteral("vocarimo-course-%1.desktop").arg(QString::fromLatin1(id))),
            utf8Lines(desktopEntry(title, desktopQuoted(program + QStringLiteral("/vocarimo")), installation.iconName)),
            QStringLiteral("メニューの項目"));
    }
    // A missing roster is only a note and does not stop the plan.
    if (!QFileInfo::exists(data + QStringLiteral("新名簿.txt")))
        plan.notes << QStringLiteral("データフォルダに名簿（新名簿.txt）がまだありません。生徒が使う前に名簿を作ってください。");
    return plan;
}


} // namespace vc::setup
