#pragma once
#include "courselist.h"

#include <QWidget>

class QListWidget;

namespace vc {
class Launcher;
}

namespace vc::setup {

// The program menu for schools that have none of their own: the school's
// courses by title; the chosen one starts and the menu ends. A student
// leaving a course comes back here.
class ProgramMenu : public QWidget {
    Q_OBJECT
public:
    ProgramMenu(const QString& parentFolder, Launcher& launcher, QWidget* parent = nullptr);

    void startChosen();

signals:
    void started();

private:
    std::vector<CourseEntry> courses_;
    Launcher& launcher_;
    QListWidget* list_ = nullptr;
};

} // namespace vc::setup
