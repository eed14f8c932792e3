#include "jobs.h"

#include "spreadsheet.h"
#include "texts.h"

#include "coursetable/coursetable.h"
#include "pack.h"
#include "platform/errors.h"
#include "platform/fieldlist.h"
#include "platform/textcodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <map>

namespace vc::setup {
namespace {

constexpr int kMaxStudentNumber = 5000;
constexpr int kNameLength = 20;
constexpr int kMaxWords = 1000;
constexpr int kMaxUnitWords = 100;
constexpr int kMaxUnits = 100;
constexpr int kMaxLevels = 99;

QString joinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString withoutSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// Lines of a file the program reads: CP932, CR LF after every line.
QByteArray cp932Lines(const QStringList& lines, const QString& file)
{
    QString bad;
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
    if (!QDir::isAbsolutePath(folder))
        throw SetupError(QStringLiteral("%1「%2」は / で始まるフォルダの場所で書いてください。").arg(label, folder));
}

QByteArray readInput(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw SetupError(displayName(path), 0, 0, {}, QStringLiteral("ファイルを読めません（%1）。").arg(path));
    return f.readAll();
}

// Whole numbers as people type them in a spreadsheet: full-width digits too.
bool wholeNumber(const QString& text, int* out)
{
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
    if (!QFileInfo::exists(path))
        throw SetupError(QStringLiteral("データフォルダ「%1」に 共通データ.txt がありません。先に学校の設定をしてください。").arg(dataFolder));
    try {
        auto reader = FieldListReader::fromFile(path);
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
    return (lines.join(u'\n') + u'\n').toUtf8();
}

} // namespace

QString dataFolderText(const QString& folder)
{
    return withoutSlash(QDir::cleanPath(folder)) + u'/';
}

Installation findInstallation(const QString& setupProgramFolder)
{
    const QDir bin(setupProgramFolder);
    auto pick = [&](const QString& name) {
        const QString packaged = QDir::cleanPath(bin.filePath(QStringLiteral("../lib/vocarimo/") + name));
        return QFileInfo::exists(packaged) ? packaged : QDir::cleanPath(bin.filePath(name));
    };
    Installation in;
    in.program = pick(QStringLiteral("vocarimo"));
    in.menuProgram = pick(QStringLiteral("vocarimo-menu"));
    in.soundFolder = QDir::cleanPath(bin.filePath(QStringLiteral("../share/vocarimo/sounds")));
    return in;
}

// ---------------------------------------------------------------- school

Plan planSchool(const SchoolJob& job, const Installation& installation)
{
    requireAbsoluteFolder(job.dataFolder, QStringLiteral("データフォルダ"));
    const QString data = dataFolderText(job.dataFolder);
    checkFileText(data, {}, 0, 0, {}, QStringLiteral("データフォルダの場所"));
    const QString name = job.name.trimmed();
    if (name.isEmpty())
        throw SetupError(QStringLiteral("学校名を入れてください。"));
    checkFileText(name, {}, 0, 0, {}, QStringLiteral("学校名"));
    if (!job.code.isEmpty()) {
        bool digits = job.code.size() == 5;
        for (QChar c : job.code)
            digits = digits && c >= u'0' && c <= u'9';
        if (!digits || job.code == QStringLiteral("00000"))
            throw SetupError(QStringLiteral("学校コード「%1」は 00000 以外の5桁の数字で書いてください。").arg(job.code));
    } else if (leadingNumber(name.left(5)) != 0) {
        // The program would take a name that starts with a number for a code.
        throw SetupError(QStringLiteral("学校名「%1」は数字で始まっています。学校コードを付けるか、名前を数字以外で始めてください。").arg(name));
    }
    if (job.yearStartMonth < 1 || job.yearStartMonth > 12)
        throw SetupError(QStringLiteral("学年の始まりの月は 1～12 で書いてください。"));

    Plan plan;
    plan.folders << withoutSlash(data);
    const QString common = FieldListWriter()
                               .number(job.yearStartMonth)
                               .text(job.code + name)
                               .number(0).number(0).number(0).number(0)
                               .number(0).number(0).number(0).number(0)
                               .line();
    plan.files.push_back({data + QStringLiteral("共通データ.txt"), cp932Lines({common}, QStringLiteral("共通データ.txt")),
                          false, PlannedFile::IfExists::Refuse, QStringLiteral("学校の設定"), {}});

    const QDir sounds(installation.soundFolder);
    const QStringList cues = sounds.entryList(QDir::Files, QDir::Name);
    if (!sounds.exists() || !cues.contains(QStringLiteral("新音ファイル.txt")))
        throw SetupError(QStringLiteral("既定の音ファイルが見つかりません（%1）。Vocarimo を入れ直してください。").arg(installation.soundFolder));
    const QString soundFolder = data + QStringLiteral("音フォルダ");
    plan.folders << soundFolder;
    for (const QString& cue : cues)
        plan.files.push_back({soundFolder + u'/' + cue, readInput(sounds.filePath(cue)), false,
                              PlannedFile::IfExists::Refuse, QStringLiteral("音"), {}});
    return plan;
}

// ---------------------------------------------------------------- roster

namespace {

// 学年 as the school writes it, to the grade number the program derives.
bool gradeNumber(const QString& text, int* out)
{
    const QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    static const std::map<QString, int> grades = {
        {QStringLiteral("幼1"), -2}, {QStringLiteral("幼2"), -1}, {QStringLiteral("幼3"), 0},
        {QStringLiteral("小1"), 1},  {QStringLiteral("小2"), 2},  {QStringLiteral("小3"), 3},
        {QStringLiteral("小4"), 4},  {QStringLiteral("小5"), 5},  {QStringLiteral("小6"), 6},
        {QStringLiteral("中1"), 7},  {QStringLiteral("中2"), 8},  {QStringLiteral("中3"), 9},
        {QStringLiteral("高1"), 10}, {QStringLiteral("高2"), 11}, {QStringLiteral("高3"), 12},
    };
    const auto it = grades.find(t);
    if (it == grades.end())
        return false;
    *out = it->second;
    return true;
}

} // namespace

Plan planRoster(const RosterJob& job)
{
    requireAbsoluteFolder(job.dataFolder, QStringLiteral("データフォルダ"));
    const QString data = dataFolderText(job.dataFolder);
    const QString file = displayName(job.csvPath);
    const auto lines = parseCsvLines(decodeSpreadsheet(readInput(job.csvPath), file), file);
    const int startMonth = schoolYearStartMonth(data);
    const int schoolYear = job.today.year() - (job.today.month() < startMonth ? 1 : 0);

    if (lines.empty())
        throw SetupError(file, 0, 0, {}, QStringLiteral("ファイルが空です。1行目に見出し（番号,名前,学年）を書いてください。"));
    const CsvLine& header = lines.front();
    std::map<QString, int> columns;  // heading -> 0-based index
    for (qsizetype c = 0; c < header.cells.size(); ++c) {
        const QString h = header.cells[c].normalized(QString::NormalizationForm_KC).trimmed();
        if (h.isEmpty())
            continue;
        if (columns.count(h))
            throw SetupError(file, header.line, static_cast<int>(c + 1), h, QStringLiteral("見出し「%1」が二つあります。").arg(h));
        columns[h] = static_cast<int>(c);
    }
    auto column = [&](const QString& name) { return columns.count(name) ? columns[name] : -1; };
    const int cNumber = column(QStringLiteral("番号"));
    const int cName = column(QStringLiteral("名前"));
    const int cGrade = column(QStringLiteral("学年"));
    const int cBirth = column(QStringLiteral("生年"));
    const int cStatus = column(QStringLiteral("状態"));
    for (const auto& [needed, index] : {std::pair{QStringLiteral("番号"), cNumber}, std::pair{QStringLiteral("名前"), cName}})
        if (index < 0)
            throw SetupError(file, header.line, 0, {},
                             QStringLiteral("見出しの行に「%1」の列がありません。見出しは 番号, 名前, 学年（または 生年）, 状態 です。").arg(needed));
    if (cGrade < 0 && cBirth < 0)
        throw SetupError(file, header.line, 0, {}, QStringLiteral("見出しの行に「学年」または「生年」の列がありません。"));

    QStringList out;
    std::map<int, int> seen;  // number -> line
    for (size_t i = 1; i < lines.size(); ++i) {
        const CsvLine& row = lines[i];
        auto cell = [&](int index) { return index >= 0 && index < row.cells.size() ? row.cells[index] : QString(); };
        auto fail = [&](int index, const QString& problem) -> SetupError {
            return SetupError(file, row.line, index + 1, header.cells.value(index).trimmed(), problem);
        };
        int number = 0;
        if (!wholeNumber(cell(cNumber), &number) || number < 1 || number > kMaxStudentNumber)
            throw fail(cNumber, QStringLiteral("番号「%1」は 1～%2 の整数で書いてください。").arg(cell(cNumber)).arg(kMaxStudentNumber));
        if (seen.count(number))
            throw fail(cNumber, QStringLiteral("番号 %1 は %2行目と重なっています。").arg(number).arg(seen[number]));
        seen[number] = row.line;

        const QString name = cell(cName).trimmed();
        if (name.isEmpty())
            throw fail(cName, QStringLiteral("名前がありません。"));
        if (name.size() > kNameLength)
            throw fail(cName, QStringLiteral("名前「%1」が %2 文字を超えています。").arg(name).arg(kNameLength));
        checkFileText(name, file, row.line, cName + 1, header.cells.value(cName).trimmed(), QStringLiteral("名前"));

        int birthYear = 0;
        if (cBirth >= 0 && !cell(cBirth).trimmed().isEmpty()) {
            if (!wholeNumber(cell(cBirth), &birthYear) || birthYear < job.today.year() - 30 || birthYear > job.today.year())
                throw fail(cBirth, QStringLiteral("生年「%1」は生まれた年を西暦の4桁で書いてください。").arg(cell(cBirth)));
        } else if (cGrade >= 0 && !cell(cGrade).trimmed().isEmpty()) {
            int grade = 0;
            if (!gradeNumber(cell(cGrade), &grade))
                throw fail(cGrade, QStringLiteral("学年「%1」が読めません。幼1～幼3, 小1～小6, 中1～中3, 高1～高3 で書いてください。").arg(cell(cGrade)));
            birthYear = schoolYear - grade - 6;
        } else {
            throw fail(cGrade >= 0 ? cGrade : cBirth, QStringLiteral("学年（または生年）がありません。"));
        }

        int status = 0;
        if (cStatus >= 0 && !cell(cStatus).trimmed().isEmpty())
            if (!wholeNumber(cell(cStatus), &status) || status > 2)
                throw fail(cStatus, QStringLiteral("状態「%1」は 0（在籍）, 1（休み・退塾）, 2 のどれかで書いてください。").arg(cell(cStatus)));

        out << FieldListWriter().number(number).number(birthYear).number(0).number(0).text(name).number(status)
                   .text({}).text({}).line();
    }
    if (out.isEmpty())
        throw SetupError(file, 0, 0, {}, QStringLiteral("生徒が一人もいません。"));

    Plan plan;
    plan.folders << withoutSlash(data);
    plan.files.push_back({data + QStringLiteral("新名簿.txt"), cp932Lines(out, QStringLiteral("新名簿.txt")), false,
                          PlannedFile::IfExists::Refuse, QStringLiteral("名簿 %1人").arg(out.size()), {}});
    return plan;
}

// ---------------------------------------------------------------- course

namespace {

struct WordList {
    std::vector<pack::Row> rows;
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
            return SetupError(file, row.line, column, column >= 1 && column <= 3 ? names[column - 1] : QString(), problem);
        };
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
        if (static_cast<int>(list.rows.size()) == kMaxWords)
            throw fail(0, QStringLiteral("単語が %1 語を超えています。1つの教材は %1 語までです。").arg(kMaxWords));
        if (list.unitRows.empty() || row.cells[0] != unit) {
            unit = row.cells[0];
            list.unitRows.push_back(0);
            const int units = static_cast<int>(list.unitRows.size());
            if (units > kMaxUnits)
                throw fail(1, QStringLiteral("単元が %1 個を超えています。").arg(kMaxUnits));
            if (units * (threeLevels ? 3 : 1) > kMaxLevels)
                throw fail(1, threeLevels ? QStringLiteral("単元「%1」でレベルが %2 を超えます（1単元3レベルでは単元は %3 個まで）。").arg(unit).arg(kMaxLevels).arg(kMaxLevels / 3)
                                          : QStringLiteral("単元「%1」でレベルが %2 を超えます（単元は %2 個まで）。").arg(unit).arg(kMaxLevels));
        }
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
    const int minimum = static_cast<int>(std::nearbyint(target * 1.5));
    return QStringLiteral("%1,%2,30,3,1,5,60,7,1,,,").arg(target).arg(minimum);
}

} // namespace

Plan planCourse(const CourseJob& job, const Installation& installation)
{
    requireAbsoluteFolder(job.programFolder, QStringLiteral("プログラムフォルダ"));
    requireAbsoluteFolder(job.dataFolder, QStringLiteral("データフォルダ"));
    const QString program = withoutSlash(QDir::cleanPath(job.programFolder));
    const QString folderName = QFileInfo(program).fileName();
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

    const QString course = data + folderName;
    const bool courseExists = QFileInfo::exists(course + QStringLiteral("/出題形式.csv")) ||
                              QFileInfo::exists(course + QStringLiteral("/タイム回数データ.txt"));
    if (job.join && !courseExists)
        throw SetupError(QStringLiteral("データフォルダに教材フォルダ「%1」がまだありません。最初のコンピュータでは「このコンピュータを加える」"
                                        "（--join）を外してください。").arg(course));

    Plan plan;
    plan.folders << program << parent + QStringLiteral("/起動");
    QString refusal;  // for the shared course files
    auto add = [&plan, &refusal](const QString& path, QByteArray bytes, const QString& what, bool executable = false,
                                 PlannedFile::IfExists ifExists = PlannedFile::IfExists::Refuse) {
        plan.files.push_back({path, std::move(bytes), executable, ifExists, what, refusal});
    };

    add(program + QStringLiteral("/vocarimo"), utf8Lines(launcherScript(installation.program)), QStringLiteral("起動用"), true);
    add(program + QStringLiteral("/softname.txt"), cp932Lines({FieldListWriter().text(title).line()}, QStringLiteral("softname.txt")),
        QStringLiteral("教材の名前"));
    try {
        add(program + QStringLiteral("/E0002vv.ccc"), pack::packRows(words.rows), QStringLiteral("教材 %1語").arg(words.rows.size()));
    } catch (const std::runtime_error& e) {
        throw SetupError(displayName(job.wordsPath), 0, 0, {}, QString::fromStdString(e.what()));
    }

    // パスデータ.txt serves every course of the parent folder: one naming the
    // same data folder stays as it is.
    const QString pathsFile = parent + QStringLiteral("/パスデータ.txt");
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
    add(parent + QStringLiteral("/起動/プログラムメニューc.exe"), utf8Lines(menuScript(installation.menuProgram)),
        QStringLiteral("プログラムメニュー"), true, PlannedFile::IfExists::Keep);

    if (!job.join) {
        plan.folders << course;
        refusal = QStringLiteral("データフォルダに教材フォルダ「%1」が既にあります。ほかのコンピュータで作った教材なら"
                                 "「このコンピュータを加える」（--join）を、作り直すなら「既にあるファイルを置き換える」"
                                 "（--replace）を選んでください。").arg(course);
        add(course + QStringLiteral("/出題形式.csv"),
            cp932Lines(formatLines(job.threeLevels, job.choices, job.tiles), QStringLiteral("出題形式.csv")),
            QStringLiteral("出題形式"));
        QStringList standards{QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,")};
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
        const QByteArray id = QCryptographicHash::hash(program.toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
        add(joinPath(job.desktopFolder, QStringLiteral("vocarimo-course-%1.desktop").arg(QString::fromLatin1(id))),
            utf8Lines(desktopEntry(title, desktopQuoted(program + QStringLiteral("/vocarimo")), installation.iconName)),
            QStringLiteral("メニューの項目"));
    }
    if (!QFileInfo::exists(data + QStringLiteral("新名簿.txt")))
        plan.notes << QStringLiteral("データフォルダに名簿（新名簿.txt）がまだありません。生徒が使う前に名簿を作ってください。");
    return plan;
}

} // namespace vc::setup
