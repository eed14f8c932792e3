#pragma once
#include "levelscreen/classprogress.h"

#include <QAbstractTableModel>
#include <vector>

namespace vc {

// The class progress table as a model: one row per student shown, the
// totals first and then one column per level. Cells are made when the view
// asks for them, so 5000 students on 99 levels cost no widgets.
// The vertical header carries the student, so it stays in view while the
// levels scroll by.
class ClassProgressModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ClassProgressModel(QObject* parent = nullptr);

    // A new table: the view's order and filter apply to it.
    void setTable(ClassProgress table);
    const ClassProgress& table() const { return table_; }
    const ProgressView& view() const { return view_; }
    void setView(const ProgressView& view);
    void setIdleOnly(bool idleOnly);

    // The rows shown, as indices into table().rows, in their order.
    const std::vector<int>& shown() const { return shown_; }
    // Per level column, how many of the rows shown have cleared it.
    const std::vector<int>& counts() const { return counts_; }

    // The table row of a model row; -1 outside.
    int tableRow(int row) const;
    // The level column of a model column; -1 for the totals.
    int levelColumn(int column) const { return column >= kProgressTotals ? column - kProgressTotals : -1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column's order; a column outside the table (the header's -1) is the name list's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void refresh();

    ClassProgress table_;
    ProgressView view_;
    std::vector<int> shown_;
    std::vector<int> counts_;
};

} // namespace vc
