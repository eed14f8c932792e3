#pragma once
#include "levelscreen/views.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vc {

// The level screen's view selectors below the columns: the headline Label5,
// the grade filter Combo1, the period Combo2, "グラフ" (Command17), the view
// kinds Option2(0..2) and the orders Option1(1..3) in Picture1. The panel
// keeps its controls' own state; what a choice fills is the screen's work,
// which it learns through the signals.
class ViewPanel : public QWidget {
    Q_OBJECT
public:
    explicit ViewPanel(QWidget* parent);

    QLabel* Label5 = nullptr;   // headline of the views
    QComboBox* Combo1 = nullptr;  // grade filter
    QComboBox* Combo2 = nullptr;  // period
    QPushButton* Command17 = nullptr;  // "グラフ"
    std::array<QRadioButton*, 3> Option2{};  // view kind, 0..2
    QWidget* Picture1 = nullptr;             // the order group
    std::array<QRadioButton*, 4> Option1{};  // order, 1..3 (entry 0 unused)

    // Fills the selectors: the grade filter chosen before when it is offered
    // (else all grades), the default period.
    void fillSelectors(const QString& gradeFilter);
    QString gradeFilter() const;
    // The chosen order 1..3 (1 when none is chosen).
    int selectedOrder() const;
    // The captions of the three orders.
    void setOrderCaptions(const std::array<QString, 3>& captions);
    // Checks an option without its signal: the screen runs its handler itself.
    void checkKindQuietly(int kind);
    void checkOrderQuietly(int order);

signals:
    void kindChosen(int kind);
    void orderChosen(int order);
    void gradeChosen();
    void periodChosen();
    void graphClicked();
};

} // namespace vc
