/*
 * Finds the courses under a parent folder. A subfolder counts only when it holds an executable
 * file named vocarimo and a softname.txt. Its title is the first text field of softname.txt, or
 * the folder name when that text is empty or cannot be read. The list is then stably sorted by
 * title with listOrderLess.
 */
#include "courselist.h"

#include "platform/errors.h"
#include "platform/fieldlist.h"
#include "platform/listorder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vc::setup {

std::vector<CourseEntry> listCourses(const QString& parent)
{
    std::vector<CourseEntry> courses;
    const QDir dir(parent);
    // Folders come in name order, so courses with equal titles keep that order through the stable
    // sort below.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = dir.filePath(name);
        const QFileInfo program(folder + QStringLiteral("/vocarimo"));
        const QString softname = folder + QStringLiteral("/softname.txt");
        if (!program.isFile() || !program.isExecutable() || !QFileInfo::exists(softname))
            continue;
        CourseEntry entry{name, program.filePath()};
        // A softname.txt that raises DataError does not drop the course; the entry keeps the
        // folder name as its title.
        try {
            const QString title = FieldListReader::fromFile(softname).nextText().trimmed();
            if (!title.isEmpty())
                entry.title = title;
        } catch (const DataError&) {
        }
        courses.push_back(entry);
    }
    std::stable_sort(courses.begin(), courses.end(),
                     [](const CourseEntry& a, const CourseEntry& b) { return listOrderLess(a.title, b.title); });
    return courses;
}

} // namespace vc::setup
