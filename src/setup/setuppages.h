#pragma once
#include "jobs.h"

#include <QWidget>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

namespace vc::setup {

// One page of the set-up window: its fields, and the job they describe.
class SetupPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The whole job worked out from the fields; SetupError when they do not do.
    virtual Plan plan() const = 0;
    // The data folder the page names, shared with the other pages.
    void setDataFolder(const QString& folder);
    QString dataFolder() const;

signals:
    void runRequested();

protected:
    // The form's rows, the "置き換える" box and the run button.
    QFormLayout* makeForm(const QString& intro, const QString& runText);
    QLineEdit* addFolderRow(QFormLayout* form, const QString& label, const QString& name);
    QLineEdit* addFileRow(QFormLayout* form, const QString& label, const QString& name, const QString& filter);
    QLineEdit* addTextRow(QFormLayout* form, const QString& label, const QString& name);
    QCheckBox* addCheck(QFormLayout* form, const QString& text, const QString& name, bool checked = false);

    // Every page names the data folder; each places the row itself.
    QLineEdit* data_ = nullptr;
};

class SchoolPage : public SetupPage {
    Q_OBJECT
public:
    SchoolPage(const Installation& installation, QWidget* parent = nullptr);
    Plan plan() const override;

private:
    Installation installation_;
    QLineEdit* name_ = nullptr;
    QLineEdit* code_ = nullptr;
    QSpinBox* month_ = nullptr;
};

class RosterPage : public SetupPage {
    Q_OBJECT
public:
    explicit RosterPage(QWidget* parent = nullptr);
    Plan plan() const override;

private:
    QLineEdit* csv_ = nullptr;
};

class CoursePage : public SetupPage {
    Q_OBJECT
public:
    CoursePage(const Installation& installation, QWidget* parent = nullptr);
    Plan plan() const override;

private:
    Installation installation_;
    QLineEdit* program_ = nullptr;
    QLineEdit* words_ = nullptr;
    QLineEdit* title_ = nullptr;
    QCheckBox* threeLevels_ = nullptr;
    QCheckBox* choices_ = nullptr;
    QCheckBox* tiles_ = nullptr;
    QCheckBox* join_ = nullptr;
    QCheckBox* desktopEntry_ = nullptr;
};

} // namespace vc::setup
