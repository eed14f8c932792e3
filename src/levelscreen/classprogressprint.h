#pragma once
#include "levelscreen/classprogress.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vc {

class DrawingSurface;

// The class progress table on paper: A4 landscape, the student column on
// every page, as many pages as the levels (and the students) need.

struct ProgressPrintHeading {
    QString schoolName;
    QString courseTitle;
    QDate date;
    QString filterText;  // the grade filter, and the idle filter when on
};

// One page: a band of the rows shown and a band of the level columns; the
// first band of columns also carries the totals after the student column.
struct ProgressPage {
    int firstRow = 0;    // position in the rows shown
    int rowCount = 0;
    int firstLevel = 0;  // level column
    int levelCount = 0;
    bool totals = false;
};

// Sizes in twips.
inline constexpr double kProgressStudentWidth = 2600;
inline constexpr double kProgressLevelWidth = 640;
inline constexpr double kProgressRowHeight = 250;
inline constexpr double kProgressTableTop = 760;  // below the page heading and the legend
inline constexpr int kProgressHeadingRows = 3;    // level number, level name, cleared count
double progressTotalsWidth();

// The pages in print order: for each band of rows, every band of columns.
// A table without rows or levels still gets one page (the headings).
std::vector<ProgressPage> progressPages(int levelCount, int rowCount, double innerWidth, double innerHeight);

// Draws every page; the caller ends the document. The surface should be
// landscape: the pages follow its drawable area whatever it is.
void drawClassProgress(const ClassProgress& table, const std::vector<int>& shown, const ProgressPrintHeading& heading,
                       DrawingSurface& surface);

} // namespace vc
