// The roster job: 新名簿.txt from a spreadsheet's class list.
#include "jobs.h"

#include "jobutil.h"

#include "platform/fieldlist.h"

#include <map>

namespace vc::setup {

using namespace detail;

namespace {

// Student numbers must lie in 1..5000.
constexpr int kMaxStudentNumber = 5000;
// Names longer than 20 QString characters are refused.
constexpr int kNameLength = 20;

// 学年 as the school writes it, to the grade number the program derives.
bool gradeNumber(const QString& text, int* out)
{
    // NFKC turns full-width forms such as "小３" into "小3" before lookup. Grades run from 幼1 = -2 up
    // to 高3 = 12.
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
    // Before the start month, the school year is the previous calendar year. From that month on,
    // it is the current one; e.g. start month 4 in February gives last year.
    const int schoolYear = job.today.year() - (job.today.month() < startMonth ? 1 : 0);

    // A file with no lines at all is refused, before any header check.
    if (lines.empty())
        throw SetupError(file, 0, 0, {}, QStringLiteral("ファイルが空です。1行目に見出し（番号,名前,学年）を書いてください。"));
    const CsvLine& header = lines.front();
    std::map<QString, int> columns;  // heading -> 0-based index
    // Headings are NFKC-normalized and trimmed. Blank headings are skipped, repeated ones are
    // refused, and unknown ones are ignored.
    for (qsizetype c = 0; c < header.cells.size(); ++c) {
        const QString h = header.cells[c].normalized(QString::NormalizationForm_KC).trimmed();
        if (h.isEmpty())
            continue;
        if (columns.count(h))
            throw SetupError(file, header.line, static_cast<int>(c + 1), h, QStringLiteral("見出し「%1」が二つあります。").arg(h));
        columns[h] = static_cast<int>(c);
    }
    // -1 marks an absent column; cell() below turns it into an empty string.
    auto column = [&](const QString& name) { return columns.count(name) ? columns[name] : -1; };
    const int cNumber = column(QStringLiteral("番号"));
    const int cName = column(QStringLiteral("名前"));
    const int cGrade = column(QStringLiteral("学年"));
    const int cBirth = column(QStringLiteral("生年"));
    const int cStatus = column(QStringLiteral("状態"));
    // 番号 and 名前 are required. 学年 and 生年 are optional individually, but one of them must exist.
    for (const auto& [needed, index] : {std::pair{QStringLiteral("番号"), cNumber}, std::pair{QStringLiteral("名前"), cName}})
        if (index < 0)
            throw SetupError(file, header.line, 0, {},
                             QStringLiteral("見出しの行に「%1」の列がありません。見出しは 番号, 名前, 学年（または 生年）, 状態 です。").arg(needed));
    if (cGrade < 0 && cBirth < 0)
        throw SetupError(file, header.line, 0, {}, QStringLiteral("見出しの行に「学年」または「生年」の列がありません。"));

    QStringList out;
    std::map<int, int> seen;  // number -> line
    // Row 0 is the header. row.line is the file line used in every error.
    for (size_t i = 1; i < lines.size(); ++i) {
        const CsvLine& row = lines[i];
        // A short row or an absent column yields an empty cell rather than an error here.
        auto cell = [&](int index) { return index >= 0 && index < row.cells.size() ? row.cells[index] : QString(); };
        // Columns are reported 1-based with their trimmed heading. An absent column (-1) gives
        // column 0 and no heading.
        auto fail = [&](int index, const QString& problem) -> SetupError {
            return SetupError(file, row.line, index + 1, header.cells.value(index).trimmed(), problem);
        };
        int number = 0;
        // "0" parses but fails the range check. Text such as "12a" fails wholeNumber.
        if (!wholeNumber(cell(cNumber), &number) || number < 1 || number > kMaxStudentNumber)
            throw fail(cNumber, QStringLiteral("番号「%1」は 1～%2 の整数で書いてください。").arg(cell(cNumber)).arg(kMaxStudentNumber));
        // A repeated number names the line of its first use.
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
        // A filled 生年 wins over 学年. It must lie between 30 years before today's year and today's
        // year.
        if (cBirth >= 0 && !cell(cBirth).trimmed().isEmpty()) {
            if (!wholeNumber(cell(cBirth), &birthYear) || birthYear < job.today.year() - 30 || birthYear > job.today.year())
                throw fail(cBirth, QStringLiteral("生年「%1」は生まれた年を西暦の4桁で書いてください。").arg(cell(cBirth)));
        } else if (cGrade >= 0 && !cell(cGrade).trimmed().isEmpty()) {
            int grade = 0;
            if (!gradeNumber(cell(cGrade), &grade))
                throw fail(cGrade, QStringLiteral("学年「%1」が読めません。幼1～幼3, 小1～小6, 中1～中3, 高1～高3 で書いてください。").arg(cell(cGrade)));
            // 中1 (7) gives schoolYear − 13, and 幼1 (-2) gives schoolYear − 4.
            birthYear = schoolYear - grade - 6;
        } else {
            // The error points at the 学年 column when present, else at 生年.
            throw fail(cGrade >= 0 ? cGrade : cBirth, QStringLiteral("学年（または生年）がありません。"));
        }

        // Status defaults to 0. wholeNumber rejects signs, so only 0, 1 or 2 pass.
        int status = 0;
        if (cStatus >= 0 && !cell(cStatus).trimmed().isEmpty())
            if (!wholeNumber(cell(cStatus), &status) || status > 2)
                throw fail(cStatus, QStringLiteral("状態「%1」は 0（在籍）, 1（休み・退塾）, 2 のどれかで書いてください。").arg(cell(cStatus)));

        // Fields: number, birth year, two zeros, name, status, two empty texts.
        out << FieldListWriter().number(number).number(birthYear).number(0).number(0).text(name).number(status)
                   .text({}).text({}).line();
    }
    // A header with no student rows is refused.
    if (out.isEmpty())
        throw SetupError(file, 0, 0, {}, QStringLiteral("生徒が一人もいません。"));

    Plan plan;
    plan.folders << withoutSlash(data);
    // The summary text carries the count, e.g. "名簿 35人".
    plan.files.push_back({data + QStringLiteral("新名簿.txt"), cp932Lines(out, QStringLiteral("新名簿.txt")), false,
                          PlannedFile::IfExists::Refuse, QStringLiteral("名簿 %1人").arg(out.size()), {}});
    return plan;
}


} // namespace vc::setup
