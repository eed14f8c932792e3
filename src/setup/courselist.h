#pragma once
#include <QString>
#include <vector>

namespace vc::setup {

struct CourseEntry {
    QString title;    // from softname.txt; the folder's name when that cannot be read
    QString program;  // the course's program: <folder>/vocarimo
};

// The courses of a school's parent folder: every folder beside 起動 that holds
// a program `vocarimo` and its softname.txt, sorted by title.
std::vector<CourseEntry> listCourses(const QString& parent);

} // namespace vc::setup
