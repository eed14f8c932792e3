#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace vc::setup {

// What one set-up job writes, worked out in full before anything is touched,
// so that a refusal leaves the folders exactly as they were.
struct PlannedFile {
    enum class IfExists {
        Refuse,  // refused unless the job was told to replace
        Keep,    // the school's own copy stays (e.g. its own program menu)
    };
    QString path;
    QByteArray bytes;
    bool executable = false;
    IfExists ifExists = IfExists::Refuse;
    QString what;     // a few words for the summary: "名簿", "教材の設定", …
    QString refusal;  // what to tell when it exists, if more than the plain refusal
};

struct Plan {
    QStringList folders;  // made when missing, parents first
    std::vector<PlannedFile> files;
    QStringList notes;    // told to the user after the summary
};

// Refuses (SetupError) when a file the plan writes exists and `replace` is
// false, or when a planned folder's place holds a file.
void checkPlan(const Plan& plan, bool replace);

// Checks, then writes: folders first, then each file whole (a temporary file
// renamed into place, so a reader never sees half a file). Returns one line
// per file: written, replaced or kept.
QStringList applyPlan(const Plan& plan, bool replace);

} // namespace vc::setup
