/*
 * Checks a Plan against the file system, then carries it out. checkPlan runs before anything is
 * made, so a refusal leaves the disk untouched. applyPlan then makes every folder, writes each
 * file through QSaveFile, and returns one summary line per file. A failure partway throws a
 * SetupError listing what was already written.
 */
#include "plan.h"

#include "spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vc::setup {

void checkPlan(const Plan& plan, bool replace)
{
    for (const QString& folder : plan.folders) {
        const QFileInfo info(folder);
        if (info.exists() && !info.isDir())
            throw SetupError(QStringLiteral("「%1」はフォルダではなくファイルです。").arg(folder));
    }
    for (const PlannedFile& f : plan.files) {
        const QFileInfo info(f.path);
        if (info.isDir())
            throw SetupError(QStringLiteral("「%1」はフォルダです。ファイルを書けません。").arg(f.path));
        // A file's own refusal text, when given, replaces the generic message that mentions
        // --replace.
        if (info.exists() && f.ifExists == PlannedFile::IfExists::Refuse && !replace && !f.refusal.isEmpty())
            throw SetupError(f.refusal);
        if (info.exists() && f.ifExists == PlannedFile::IfExists::Refuse && !replace)
            throw SetupError(QStringLiteral("「%1」は既にあります。置き換えるときは「既にあるファイルを置き換える」"
                                            "（--replace）を選んでください。")
                                 .arg(f.path));
    }
}

QStringList applyPlan(const Plan& plan, bool replace)
{
    checkPlan(plan, replace);
    // mkpath also makes missing parents and succeeds on a folder that already exists.
    for (const QString& folder : plan.folders)
        if (!QDir().mkpath(folder))
            throw SetupError(QStringLiteral("フォルダ「%1」を作れません。").arg(folder));
    QStringList summary;
    auto failed = [&summary](const QString& path) {
        SetupError e(QStringLiteral("「%1」を書けません。").arg(path));
        // wroteSome becomes true once the summary has any line, kept files included.
        e.wroteSome = !summary.isEmpty();
        if (e.wroteSome)
            e.problem += QStringLiteral("\nここまでに書いたファイル:\n") + summary.join(u'\n');
        return e;
    };
    for (const PlannedFile& f : plan.files) {
        const bool existed = QFileInfo::exists(f.path);
        // Keep files stay untouched even when replace is true.
        if (existed && f.ifExists == PlannedFile::IfExists::Keep) {
            summary << QStringLiteral("そのまま: %1（%2）").arg(f.path, f.what);
            continue;
        }
        QSaveFile out(f.path);
        // A short write counts as a failure, the same as a failed open.
        if (!out.open(QIODevice::WriteOnly) || out.write(f.bytes) != f.bytes.size())
            throw failed(f.path);
        // Read and write for owner and group, read for others. Executable files add execute for
        // all three. These are set before commit so the renamed file has them.
        QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                         QFileDevice::WriteGroup | QFileDevice::ReadOther;
        if (f.executable)
            perms |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        out.setPermissions(perms);
        // If commit fails, the target keeps its earlier content or stays absent.
        if (!out.commit())
            throw failed(f.path);
        summary << QStringLiteral("%1: %2（%3）").arg(existed ? QStringLiteral("置き換え") : QStringLiteral("作成"), f.path, f.what);
    }
    return summary;
}

} // namespace vc::setup
