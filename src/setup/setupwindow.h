#pragma once
#include "jobs.h"

#include <QWidget>

class QPlainTextEdit;
class QTabWidget;

namespace vc::setup {

class SetupPage;

// "Vocarimo 設定": the school's three set-up jobs for a teacher who never
// opens a terminal. Each page runs the same job as vocarimo-setup.
class SetupWindow : public QWidget {
    Q_OBJECT
public:
    explicit SetupWindow(const Installation& installation, QWidget* parent = nullptr);

private:
    void run(SetupPage* page);

    QTabWidget* tabs_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
};

} // namespace vc::setup
