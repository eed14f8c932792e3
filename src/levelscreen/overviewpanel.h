#pragma once
#include <QFrame>

class QListWidget;
class QPushButton;

namespace vc {

struct AppState;

// The overview panel of the level screen (Picture4), opened by "一覧": one
// line per level with the student's marks of today and of the judgement
// period in List6; a double click starts that level, "詳細へ戻る"
// (Command32) closes the panel.
class OverviewPanel : public QFrame {
    Q_OBJECT
public:
    OverviewPanel(AppState& state, QWidget* parent);

    QListWidget* List6 = nullptr;
    QPushButton* Command32 = nullptr;

    // Fills the list for levels 1..levelCount and shows the panel.
    void open(int levelCount);
    // Fills the list from the last statistics pass.
    void Command31_Click(int levelCount);
    void Command32_Click();

signals:
    // A level's line was double-clicked: the screen starts it if it may.
    void levelChosen(int level);

private:
    AppState& state_;
};

} // namespace vc
