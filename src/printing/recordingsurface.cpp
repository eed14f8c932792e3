/*
 * Records each drawing call as an Operation instead of drawing it. Each Operation is stamped with
 * the pen state, the font state and the page number at the moment of the call. Text is measured by
 * a fixed rule rather than a real font, so layouts come out the same on every machine. The page
 * size follows the orientation code, and the inner area is the page less a border on every side.
 */
#include "printing/recordingsurface.h"

namespace vc {
namespace {

// Taken off each side, so portrait A4 leaves 11906 − 2 × 567 = 10772 twips of inner width.
constexpr double kBorderTwips = 567;  // 10 mm

// Code units from 0x1100 up count as a full unit, except those from 0xFF61 to 0xFF9F, which count
// half, like everything below 0x1100.
bool isWide(QChar c) { return c.unicode() >= 0x1100 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F); }

} // namespace

// Copies the line width, font size, bold flag and current page at call time, so later changes to
// the surface leave recorded operations untouched.
RecordingSurface::Operation RecordingSurface::make(Kind kind) const
{
    Operation op;
    op.kind = kind;
    op.lineWidth = lineWidth();
    op.fontSize = fontSize();
    op.bold = fontBold();
    op.page = pages;
    return op;
}

double RecordingSurface::textWidth(const QString& text) const
{
    double units = 0;
    for (QChar c : text)
        units += isWide(c) ? 1.0 : 0.5;
    // At 9 pt, "ab" plus one wide character is 0.5 + 0.5 + 1 = 2 units, and 2 × 9 × 20 = 360
    // twips.
    return units * fontSize() * kTwipsPerPoint;
}

double RecordingSurface::textHeight(const QString&) const { return fontSize() * kTwipsPerPoint; }

void RecordingSurface::printText(const QString& text)
{
    Operation op = make(Kind::Text);
    op.x1 = currentX();
    op.y1 = currentY();
    op.text = text;
    operations.push_back(op);
    // The position moves down by the text's height, so successive printText calls stack as lines.
    setCurrentY(currentY() + textHeight(text));
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2, unsigned colour)
{
    Operation op = make(Kind::Line);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2, op.colour = colour;
    operations.push_back(op);
}

void RecordingSurface::drawRectangle(double x1, double y1, double x2, double y2, unsigned colour)
{
    Operation op = make(Kind::Rectangle);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2, op.colour = colour;
    operations.push_back(op);
}

void RecordingSurface::drawPoint(double x, double y, unsigned colour)
{
    Operation op = make(Kind::Point);
    op.x1 = x, op.y1 = y, op.colour = colour;
    operations.push_back(op);
}

double RecordingSurface::innerWidth() const { return pageWidth() - 2 * kBorderTwips; }
double RecordingSurface::innerHeight() const { return pageHeight() - 2 * kBorderTwips; }
double RecordingSurface::pageWidth() const { return orientation() == kOrientationLandscape ? kA4HeightTwips : kA4WidthTwips; }
double RecordingSurface::pageHeight() const { return orientation() == kOrientationLandscape ? kA4WidthTwips : kA4HeightTwips; }

void RecordingSurface::clear() { operations.push_back(make(Kind::Clear)); }

void RecordingSurface::newPage()
{
    // The count goes up before the operation is made, so the NewPage operation carries the new
    // page's number.
    ++pages;
    operations.push_back(make(Kind::NewPage));
}

void RecordingSurface::endDocument() { operations.push_back(make(Kind::EndDocument)); }

std::vector<RecordingSurface::Operation> RecordingSurface::of(Kind kind) const
{
    std::vector<Operation> found;
    for (const Operation& op : operations)
        if (op.kind == kind)
            found.push_back(op);
    return found;
}

std::vector<QString> RecordingSurface::texts() const
{
    std::vector<QString> found;
    for (const Operation& op : operations)
        if (op.kind == Kind::Text)
            found.push_back(op.text);
    return found;
}

} // namespace vc
