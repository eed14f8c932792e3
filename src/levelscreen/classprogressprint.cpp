/*
 * Prints the class progress table over as many pages as it needs, with all sizes in twips.
 * progressPages splits the shown rows into bands that fit the page height. It splits the level
 * columns into bands that fit the page width, and the first column band is narrower because it
 * also carries the totals. drawClassProgress drops row positions that name no row, counts the
 * cleared students per level, and draws each page in order. drawPage lays out the column edges,
 * the headings, the student rows with their filled cells, and last the grid. Every text measure
 * depends on the surface's current font, so each section sets the font before it measures.
 */
#include "levelscreen/classprogressprint.h"

#include "printing/surface.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vc {
namespace {

// Totals column widths, one per totals heading. Their sum (4200 here) is taken off the width of
// the first column band.
constexpr std::array<double, kProgressTotals> kTotalWidths{600, 600, 900, 1300, 800};
constexpr unsigned kGridColour = 0x808080;
// Inset on each side of a cell. Text is clipped to the cell width less twice this, so a 640-twip
// level cell leaves 560 for its text.
constexpr double kCellPadding = 40;
// Legend line's top, between the title and the table at kProgressTableTop.
constexpr double kLegendTop = 420;
constexpr double kBodyPoints = 8;
constexpr double kLevelNamePoints = 6.5;

// How many items of size each fit in space, but never fewer than one, so a page too small still
// takes one column or row. For example, 9000 / 640 = 14.06 gives 14.
int fitting(double space, double each) { return std::max(1, static_cast<int>(std::floor(space / each))); }

// The text cut at the end until it fits the width.
QString clipped(const DrawingSurface& surface, QString text, double width)
{
    // Chops one character at a time from the end. A width at or below zero ends with an empty
    // string, not a loop that never stops.
    while (!text.isEmpty() && surface.textWidth(text) > width)
        text.chop(1);
    return text;
}

void printAt(DrawingSurface& surface, double x, double y, const QString& text)
{
    surface.setCurrentPosition(x, y);
    surface.printText(text);
}

// Centred in the box, cut to its width.
void printCentred(DrawingSurface& surface, double x, double y, double w, double h, const QString& text)
{
    const QString shown = clipped(surface, text, w - 2 * kCellPadding);
    // Both offsets are taken from the clipped text, so the text drawn is the text that is centred.
    printAt(surface, x + (w - surface.textWidth(shown)) / 2, y + (h - surface.textHeight(shown)) / 2, shown);
}

void printLeft(DrawingSurface& surface, double x, double y, double w, double h, const QString& text)
{
    const QString shown = clipped(surface, text, w - 2 * kCellPadding);
    // Left-aligned text starts one padding in from the box's left edge and is centred only
    // vertically.
    printAt(surface, x + kCellPadding, y + (h - surface.textHeight(shown)) / 2, shown);
}

void fill(DrawingSurface& surface, double x, double y, double w, double h, unsigned colour)
{
    // Fills opaquely, then switches transparent fill back on, which the outline-only rectangles
    // drawn later rely on.
    surface.setFillTransparent(false);
    surface.drawRectangle(x, y, x + w, y + h, colour);
    surface.setFillTransparent(true);
}

// A practised cell's figures give way to its mark where the column is too narrow.
QString cellText(const DrawingSurface& surface, const ProgressCell& cell, double width)
{
    // The full text is kept when it fits inside the padded cell width.
    const QString text = progressCellText(cell);
    if (surface.textWidth(text) <= width - 2 * kCellPadding)
        return text;
    // Otherwise a copy with no judge runs or points is formatted again. Only its first character
    // is kept, or its first two when the cell is overPractised.
    ProgressCell bare = cell;
    bare.judgeRuns = 0;
    bare.judgePoints = 0;
    const QString mark = progressCellText(bare);
    return mark.left(cell.overPractised ? 2 : 1);
}

// Data shared by every page of one document. Only pageNumber changes between pages. Its references
// point at vectors built in drawClassProgress, so it must not outlive that call.
struct PageContext {
    const ClassProgress& table;
    const std::vector<int>& shown;
    const std::vector<int>& counts;
    const ProgressPrintHeading& heading;
    int pageNumber = 0;
    int pageCount = 0;
};

void drawHeading(DrawingSurface& surface, const PageContext& c)
{
    const double width = surface.innerWidth();
    surface.setFontBold(false);
    surface.setFontSize(10);
    printAt(surface, 0, 40, c.heading.schoolName);
    // Date and "page n/total" on the right. Its x is chosen so the text ends at the inner width.
    const QString right = c.heading.date.toString(QStringLiteral("yyyy年M月d日")) + QStringLiteral("　%1/%2ページ").arg(c.pageNumber).arg(c.pageCount);
    printAt(surface, width - surface.textWidth(right), 40, right);
    surface.setFontBold(true);
    surface.setFontSize(13);
    const QString title = c.heading.courseTitle + QStringLiteral("　") + kClassProgressTitle;
    // The title is centred on the full inner width at the top line, above the school name and date
    // line at y 40.
    printAt(surface, (width - surface.textWidth(title)) / 2, 0, title);

    // The legend, and what the rows are.
    surface.setFontBold(false);
    surface.setFontSize(kBodyPoints);
    double x = 0;
    // A legend box is one body line tall: the body font's points turned into twips.
    const double box = kBodyPoints * kTwipsPerPoint;
    for (const ProgressLegendEntry& e : progressLegend()) {
        // Each box is at least 2.5 lines wide, and wider when its mark plus padding needs more.
        const double w = std::max(2.5 * box, surface.textWidth(e.mark) + 2 * kCellPadding);
        fill(surface, x, kLegendTop, w, box, e.colour);
        surface.drawRectangle(x, kLegendTop, x + w, kLegendTop + box, kGridColour);
        printAt(surface, x + (w - surface.textWidth(e.mark)) / 2, kLegendTop, e.mark);
        // 80 twips between a box and its caption, then 300 after the caption before the next
        // entry.
        x += w + 80;
        printAt(surface, x, kLegendTop, e.text);
        x += surface.textWidth(e.text) + 300;
    }
    // The filter text is right-aligned to the inner width, unless the legend already runs past
    // that point; then it starts where the legend ended.
    printAt(surface, std::max(x, width - surface.textWidth(c.heading.filterText)), kLegendTop, c.heading.filterText);
}

void drawPage(DrawingSurface& surface, const PageContext& c, const ProgressPage& page)
{
    drawHeading(surface, c);

    // Column edges: the student, the totals on the first band, the levels.
    std::vector<double> edges{0, kProgressStudentWidth};
    if (page.totals)
        for (double w : kTotalWidths)
            edges.push_back(edges.back() + w);
    // Index of the first level column's left edge: 1 without totals, 6 with them.
    const size_t firstLevelEdge = edges.size() - 1;
    for (int k = 0; k < page.levelCount; ++k)
        edges.push_back(edges.back() + kProgressLevelWidth);
    const double right = edges.back();
    const double top = kProgressTableTop;
    const double h = kProgressRowHeight;
    // Student rows start below the three heading rows: 760 + 3 × 250 = 1510.
    const double bodyTop = top + kProgressHeadingRows * h;
    const double bottom = bodyTop + page.rowCount * h;

    // The headings.
    surface.setFontSize(kBodyPoints);
    surface.setFontBold(true);
    printLeft(surface, 0, top, kProgressStudentWidth, h, QStringLiteral("名前"));
    surface.setFontBold(false);
    // The cleared-count caption sits in heading row 2, beside the per-level counts.
    printLeft(surface, 0, top + 2 * h, kProgressStudentWidth, h, QStringLiteral("合格した人数"));
    if (page.totals) {
        surface.setFontBold(true);
        for (int t = 0; t < kProgressTotals; ++t)
            printCentred(surface, edges[static_cast<size_t>(t) + 1], top, kTotalWidths[static_cast<size_t>(t)], h,
                         progressTotalsHeadings().at(t));
    }
    for (int k = 0; k < page.levelCount; ++k) {
        // page.firstLevel + k is the level's index in the whole table, used for levels and counts.
        // k alone places the column on this page.
        const size_t column = static_cast<size_t>(page.firstLevel + k);
        const ProgressLevel& level = c.table.levels[column];
        const double x = edges[firstLevelEdge + static_cast<size_t>(k)];
        surface.setFontBold(true);
        surface.setFontSize(kBodyPoints);
        printCentred(surface, x, top, kProgressLevelWidth, h, QString::number(level.level));
        surface.setFontBold(false);
        // Level names use the smaller font so more of each name fits the narrow column before
        // clipping.
        surface.setFontSize(kLevelNamePoints);
        printCentred(surface, x, top + h, kProgressLevelWidth, h, level.name);
        surface.setFontSize(kBodyPoints);
        printCentred(surface, x, top + 2 * h, kProgressLevelWidth, h, QStringLiteral("%1人").arg(c.counts[column]));
    }

    // The students.
    surface.setFontSize(kBodyPoints);
    surface.setFontBold(false);
    for (int i = 0; i < page.rowCount; ++i) {
        // Page rows index shown, which maps to the table's rows, so the bands follow the filtered
        // list in its order.
        const size_t r = static_cast<size_t>(c.shown[static_cast<size_t>(page.firstRow + i)]);
        const ProgressRow& row = c.table.rows[r];
        const double y = bodyTop + i * h;
        printLeft(surface, 0, y, kProgressStudentWidth, h, row.classLabel + u' ' + row.name);
        if (page.totals)
            for (int t = 0; t < kProgressTotals; ++t)
                printCentred(surface, edges[static_cast<size_t>(t) + 1], y, kTotalWidths[static_cast<size_t>(t)], h, progressTotalText(row, t));
        for (int k = 0; k < page.levelCount; ++k) {
            const ProgressCell& cell = c.table.cell(r, static_cast<size_t>(page.firstLevel + k));
            const double x = edges[firstLevelEdge + static_cast<size_t>(k)];
            // No ink for the levels not practised: the blank says it.
            if (cell.state != ProgressState::NotPractised || cell.overPractised)
                fill(surface, x, y, kProgressLevelWidth, h, progressCellColour(cell));
            // Text goes on after the fill so the fill does not cover it.
            printCentred(surface, x, y, kProgressLevelWidth, h, cellText(surface, cell, kProgressLevelWidth));
        }
    }

    // The grid over the fills.
    surface.setLineWidth(1);
    // One line above each heading and body row plus the bottom line. The line at bodyTop, between
    // headings and students, is black.
    for (int line = 0; line <= kProgressHeadingRows + page.rowCount; ++line) {
        const double y = top + line * h;
        surface.drawLine(0, y, right, y, line == kProgressHeadingRows ? kBlack : kGridColour);
    }
    // The student column's right edge (index 1) and the first level edge are black. Without totals
    // these are the same edge.
    for (size_t e = 0; e < edges.size(); ++e)
        surface.drawLine(edges[e], top, edges[e], bottom, e == 1 || e == firstLevelEdge ? kBlack : kGridColour);
}

} // namespace

// Sum of the totals column widths, 600 + 600 + 900 + 1300 + 800 = 4200.
double progressTotalsWidth()
{
    double sum = 0;
    for (double w : kTotalWidths)
        sum += w;
    return sum;
}

std::vector<ProgressPage> progressPages(int levelCount, int rowCount, double innerWidth, double innerHeight)
{
    levelCount = std::max(0, levelCount);
    rowCount = std::max(0, rowCount);
    // Level columns that fit beside the student and totals columns. With a 15000-twip width,
    // (15000 − 2600 − 4200) / 640 = 12.8, so 12 fit.
    const int firstBand = fitting(innerWidth - kProgressStudentWidth - progressTotalsWidth(), kProgressLevelWidth);
    // Later bands have no totals. With the same width, 12400 / 640 = 19.4 gives 19.
    const int otherBands = fitting(innerWidth - kProgressStudentWidth, kProgressLevelWidth);
    // Rows that fit below the table top and the three heading rows. With a 10000-twip height, 8490
    // / 250 = 33.96 gives 33.
    const int rowsPerPage = fitting(innerHeight - kProgressTableTop - kProgressHeadingRows * kProgressRowHeight, kProgressRowHeight);

    // The first band always exists, even with zero levels (it is then empty), so each row band
    // prints its totals once.
    std::vector<std::pair<int, int>> columnBands{{0, std::min(levelCount, firstBand)}};
    // The rest go into bands of otherBands each. For example, 40 levels with 12 and 19 give bands
    // starting at 0, 12 and 31, of 12, 19 and 9 levels.
    for (int first = columnBands.front().second; first < levelCount; first += otherBands)
        columnBands.push_back({first, std::min(otherBands, levelCount - first)});

    std::vector<ProgressPage> pages;
    // The firstRow == 0 test runs the loop once with no rows, giving pages that carry only
    // headings. Each row band takes every column band before the next row band starts.
    for (int firstRow = 0; firstRow == 0 || firstRow < rowCount; firstRow += rowsPerPage) {
        for (size_t b = 0; b < columnBands.size(); ++b)
            pages.push_back({firstRow, std::min(rowsPerPage, rowCount - firstRow), columnBands[b].first, columnBands[b].second, b == 0});
    }
    return pages;
}

void drawClassProgress(const ClassProgress& table, const std::vector<int>& shownRows, const ProgressPrintHeading& heading,
                       DrawingSurface& surface)
{
    // Positions that name no row are left out rather than read.
    std::vector<int> shown;
    shown.reserve(shownRows.size());
    for (int r : shownRows)
        if (r >= 0 && static_cast<size_t>(r) < table.rows.size())
            shown.push_back(r);
    // Counts are taken over the filtered rows, so the positions must be checked first.
    const std::vector<int> counts = clearedCounts(table, shown);
    const std::vector<ProgressPage> pages =
        progressPages(static_cast<int>(table.levels.size()), static_cast<int>(shown.size()), surface.innerWidth(), surface.innerHeight());
    // The page count is known before drawing, since every heading prints it.
    PageContext context{table, shown, counts, heading, 0, static_cast<int>(pages.size())};
    for (size_t p = 0; p < pages.size(); ++p) {
        // A new surface page is started between pages only; the first page uses the page the
        // surface already has.
        if (p > 0)
            surface.newPage();
        context.pageNumber = static_cast<int>(p) + 1;
        drawPage(surface, context, pages[p]);
    }
}

} // namespace vc
