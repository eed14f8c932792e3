/*
 * Locates the installed programs and default cues, and plans the school job. planSchool checks the
 * data folder, school name, code and start month, then builds a Plan that writes 共通データ.txt and
 * copies each default cue file into the data folder's 音フォルダ. Nothing touches the disk here; the
 * Plan is carried out later by applyPlan.
 */
#include "jobs.h"

#include "jobutil.h"

#include "platform/fieldlist.h"

#include <QDir>
#include <QFileInfo>

namespace vc::setup {

using namespace detail;

QString dataFolderText(const QString& folder)
{
    // cleanPath collapses doubled slashes and dots, withoutSlash drops any trailing slash, and
    // exactly one "/" is appended; e.g. "/srv//data/" becomes "/srv/data/".
    return withoutSlash(QDir::cleanPath(folder)) + u'/';
}

Installation findInstallation(const QString& setupProgramFolder)
{
    const QDir bin(setupProgramFolder);
    auto pick = [&](const QString& name) {
        // Prefers the packaged layout bin/../lib/vocarimo/<name>. When that path is missing, it
        // falls back to <name> beside the set-up program.
        const QString packaged = QDir::cleanPath(bin.filePath(QStringLiteral("../lib/vocarimo/") + name));
        return QFileInfo::exists(packaged) ? packaged : QDir::cleanPath(bin.filePath(name));
    };
    Installation in;
    in.program = pick(QStringLiteral("vocarimo"));
    in.menuProgram = pick(QStringLiteral("vocarimo-menu"));
    // The cue folder has no fallback; planSchool refuses the job when it is missing.
    in.soundFolder = QDir::cleanPath(bin.filePath(QStringLiteral("../share/vocarimo/sounds")));
    return in;
}

// ---------------------------------------------------------------- school

Plan planSchool(const SchoolJob& job, const Installation& installation)
{
    requireAbsoluteFolder(job.dataFolder, QStringLiteral("データフォルダ"));
    const QString data = dataFolderText(job.dataFolder);
    // The folder's path text must meet the same rules as the quoted fields of the program's files.
    checkFileText(data, {}, 0, 0, {}, QStringLiteral("データフォルダの場所"));
    const QString name = job.name.trimmed();
    if (name.isEmpty())
        throw SetupError(QStringLiteral("学校名を入れてください。"));
    checkFileText(name, {}, 0, 0, {}, QStringLiteral("学校名"));
    if (!job.code.isEmpty()) {
        // Exactly five characters, each an ASCII digit 0-9; "00000" is refused as well.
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
    // One line: the start month, then code and name joined into a single text (e.g. "12345" and
    // "東小" give "12345東小"), then eight zero numbers.
    const QString common = FieldListWriter()
                               .number(job.yearStartMonth)
                               .text(job.code + name)
                               .number(0).number(0).number(0).number(0)
                               .number(0).number(0).number(0).number(0)
                               .line();
    // Refuse: an existing 共通データ.txt stops the whole plan unless replace is chosen.
    plan.files.push_back({data + QStringLiteral("共通データ.txt"), cp932Lines({common}, QStringLiteral("共通データ.txt")),
                          false, PlannedFile::IfExists::Refuse, QStringLiteral("学校の設定"), {}});

    const QDir sounds(installation.soundFolder);
    const QStringList cues = sounds.entryList(QDir::Files, QDir::Name);
    // The folder must hold 新音ファイル.txt. Every plain file in it is copied, that list included;
    // subfolders are not.
    if (!sounds.exists() || !cues.contains(QStringLiteral("新音ファイル.txt")))
        throw SetupError(QStringLiteral("既定の音ファイルが見つかりません（%1）。Vocarimo を入れ直してください。").arg(installation.soundFolder));
    const QString soundFolder = data + QStringLiteral("音フォルダ");
    plan.folders << soundFolder;
    // The cue bytes are read now, so an unreadable cue fails during planning, before anything is
    // written.
    for (const QString& cue : cues)
        plan.files.push_back({soundFolder + u'/' + cue, readInput(sounds.filePath(cue)), false,
                              PlannedFile::IfExists::Refuse, QStringLiteral("音"), {}});
    return plan;
}


} // namespace vc::setup
