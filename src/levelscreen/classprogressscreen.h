#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace vc {

struct AppState;
class ClassProgressModel;
class ReportPanel;

// "クラスの進み具合": every listed student on every level of the course, for
// the teacher. Opened from the level screen's teacher panel; "戻る" goes back
// there. A click on a student's row shows that student's report over the
// table, and its "戻る" shows the table again.
class ClassProgressScreen : public QWidget {
    Q_OBJECT
public:
    explicit ClassProgressScreen(AppState& state, QWidget* parent = nullptr);

    // Runs a statistics pass, builds the table and shows the screen.
    void Form_Load();

    QLabel* title = nullptr;
    QComboBox* gradeFilter = nullptr;  // the twelve grade filters
    QCheckBox* idleFilter = nullptr;   // "7日以上練習していない"
    QPushButton* nameOrder = nullptr;  // "名簿順"
    QLabel* shownCount = nullptr;
    QTableView* table = nullptr;
    QPushButton* printButton = nullptr;  // "印刷"
    QPushButton* csvButton = nullptr;    // "CSV保存"
    QPushButton* backButton = nullptr;   // "戻る"
    ReportPanel* report = nullptr;

    ClassProgressModel* model() const { return model_; }

    void gradeFilter_Click();
    void idleFilter_Click();
    void nameOrder_Click();
    // The report of the student in the model row, from the level of the column on.
    void table_Click(int row, int column);
    void printButton_Click();
    void csvButton_Click();
    void backButton_Click();

    // Where "CSV保存" writes; the documents folder's Vocarimo subfolder unless set.
    void setExportFolder(const QString& folder) { exportFolder_ = folder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLegend();
    void rebuild();
    void showError(const QString& message);
    QString filterText() const;

    AppState& state_;
    ClassProgressModel* model_ = nullptr;
    QWidget* tableArea_ = nullptr;
    QString exportFolder_;
};

} // namespace vc
