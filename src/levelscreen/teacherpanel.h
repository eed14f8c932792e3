#pragma once
#include <QFrame>
#include <array>
#include <functional>

class QPushButton;

namespace vc {

struct AppState;

// The teacher panel of the level screen (Picture7), opened by "データ処理":
// "データ変更", "合格タイムデータ変更" and "クラスの進み具合" open the results
// administration, the standards editor and the class progress table through
// the navigator; "戻る" (Command12) closes the panel.
class TeacherPanel : public QFrame {
    Q_OBJECT
public:
    TeacherPanel(AppState& state, QWidget* parent);

    std::array<QPushButton*, 3> Command10{};
    QPushButton* Command12 = nullptr;

    // The level screen's grade selector, read when the progress table opens.
    std::function<QString()> gradeFilter;

    // Shows the panel over the columns.
    void open();
    void Command10_Click(int index);
    void Command12_Click();

private:
    AppState& state_;
};

} // namespace vc
