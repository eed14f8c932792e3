/*
 * Shows a ClassProgress table as a Qt table model: totals columns first, then one column per
 * level, with the student in the vertical header. The model owns the table and a view; every
 * change of either goes through refresh(), which recomputes the shown row order and the per-level
 * cleared counts that the level headings display. Model rows map to table rows through shown_, and
 * model columns map to level columns by subtracting kProgressTotals. sort() rebuilds the view from
 * the clicked column and moves persistent indexes so the current cell and selection stay on their
 * students.
 */
#include "levelscreen/classprogressmodel.h"

#include "platform/twips.h"

#include <QBrush>
#include <QColor>

namespace vc {

ClassProgressModel::ClassProgressModel(QObject* parent) : QAbstractTableModel(parent) {}

void ClassProgressModel::setTable(ClassProgress table)
{
    beginResetModel();
    table_ = std::move(table);
    // A level sort whose column no longer exists falls back to the name list's ascending order;
    // the idle filter is kept. A negative column, cast to size_t, also fails this check.
    if (view_.sort == ProgressSort::Level && static_cast<size_t>(view_.levelColumn) >= table_.levels.size())
        view_ = {ProgressSort::NameList, 0, false, view_.idleOnly};
    refresh();
    endResetModel();
}

void ClassProgressModel::setView(const ProgressView& view)
{
    beginResetModel();
    view_ = view;
    refresh();
    endResetModel();
}

void ClassProgressModel::setIdleOnly(bool idleOnly)
{
    ProgressView view = view_;
    view.idleOnly = idleOnly;
    setView(view);
}

void ClassProgressModel::refresh()
{
    // Counts follow the shown rows, so switching the idle filter changes the numbers in the
    // headings.
    shown_ = progressOrder(table_, view_);
    counts_ = clearedCounts(table_, shown_);
    // The counts live in the level headings.
    if (!table_.levels.empty())
        emit headerDataChanged(Qt::Horizontal, kProgressTotals, kProgressTotals + static_cast<int>(table_.levels.size()) - 1);
}

void ClassProgressModel::sort(int column, Qt::SortOrder order)
{
    ProgressView view = view_;
    view.descending = order == Qt::DescendingOrder;
    // Indexed by totals column, in the same order as progressTotalsHeadings and progressTotalText.
    static constexpr ProgressSort kTotalsSorts[kProgressTotals] = {ProgressSort::TodayRuns, ProgressSort::WeekRuns, ProgressSort::TotalPoints,
                                                                   ProgressSort::LastRun, ProgressSort::HighestCleared};
    if (column >= 0 && column < kProgressTotals) {
        view.sort = kTotalsSorts[column];
    } else if (column >= kProgressTotals && column < columnCount()) {
        view.sort = ProgressSort::Level;
        view.levelColumn = levelColumn(column);
    } else {
        view.sort = ProgressSort::NameList;
        view.descending = false;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The view's current cell and selection follow their students.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> students;
    students.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& i : before)
        students.push_back(tableRow(i.row()));
    view_ = view;
    refresh();
    // Inverse of shown_: table row to its new model row, -1 for rows not shown.
    std::vector<int> rowOf(table_.rows.size(), -1);
    for (size_t k = 0; k < shown_.size(); ++k)
        rowOf[static_cast<size_t>(shown_[k])] = static_cast<int>(k);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int r = students[static_cast<size_t>(k)];
        // An index whose old row mapped to no student becomes invalid.
        after.append(r >= 0 ? index(rowOf[static_cast<size_t>(r)], before[k].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ClassProgressModel::tableRow(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < shown_.size() ? shown_[static_cast<size_t>(row)] : -1;
}

int ClassProgressModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ClassProgressModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kProgressTotals + static_cast<int>(table_.levels.size());
}

QVariant ClassProgressModel::data(const QModelIndex& index, int role) const
{
    const int r = tableRow(index.row());
    // tableRow already returns -1 for an invalid index's row -1, so the row lookup runs safely
    // before isValid() is checked.
    if (!index.isValid() || r < 0 || index.column() >= columnCount())
        return {};
    const ProgressRow& row = table_.rows[static_cast<size_t>(r)];
    const int level = levelColumn(index.column());
    if (level < 0) {
        switch (role) {
        // Totals come first, so the model column is also the totals column progressTotalText
        // expects.
        case Qt::DisplayRole: return progressTotalText(row, index.column());
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        default: return {};
        }
    }
    const ProgressCell& cell = table_.cell(static_cast<size_t>(r), static_cast<size_t>(level));
    switch (role) {
    case Qt::DisplayRole: return progressCellText(cell);
    // The cell colours are stored as 0xBBGGRR and pass through bgrToRgb before reaching QColor.
    case Qt::BackgroundRole: return QBrush(QColor::fromRgb(bgrToRgb(progressCellColour(cell))));
    case Qt::ForegroundRole: return QBrush(Qt::black);
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
    case Qt::ToolTipRole:
        // The tool tip names the student and the level before the cell's detail line.
        return row.name + QStringLiteral("　") + QString::number(table_.levels[static_cast<size_t>(level)].level) + u' '
            + table_.levels[static_cast<size_t>(level)].name + u'\n' + progressCellDetail(table_.levels[static_cast<size_t>(level)], cell);
    default: return {};
    }
}

QVariant ClassProgressModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        const int r = tableRow(section);
        if (r < 0)
            return {};
        const ProgressRow& row = table_.rows[static_cast<size_t>(r)];
        if (role == Qt::DisplayRole)
            return row.classLabel + u' ' + row.name;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    if (section < 0 || section >= columnCount())
        return {};
    // A first click on a heading puts the students furthest behind first.
    if (role == Qt::InitialSortOrderRole)
        return QVariant::fromValue(static_cast<int>(Qt::AscendingOrder));
    const int level = levelColumn(section);
    if (role == Qt::DisplayRole) {
        if (level < 0)
            return progressTotalsHeadings().at(section);
        const ProgressLevel& l = table_.levels[static_cast<size_t>(level)];
        // Guards against counts_ being shorter than the level columns; a missing count shows as 0.
        const int count = static_cast<size_t>(level) < counts_.size() ? counts_[static_cast<size_t>(level)] : 0;
        // Level number, name and the number of shown students who cleared it, on three lines.
        return QStringLiteral("%1\n%2\n合格%3人").arg(l.level).arg(l.name).arg(count);
    }
    if (role == Qt::ToolTipRole && level >= 0) {
        const ProgressLevel& l = table_.levels[static_cast<size_t>(level)];
        return QStringLiteral("%1 %2").arg(l.level).arg(l.name);
    }
    return {};
}

} // namespace vc
