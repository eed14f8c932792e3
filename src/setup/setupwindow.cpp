/*
 * Builds the three-tab set-up window and runs a page's job when that page asks. The constructor
 * gives each page a tab and an object name, and routes its runRequested signal to run with that
 * page. Switching tabs copies a data folder into a page whose own field is still empty. run asks
 * the page for its Plan, applies it with the page's "replace" box, and writes either the result
 * lines and notes or the SetupError text into the read-only summary below the tabs.
 */
#include "setupwindow.h"

#include "setuppages.h"
#include "spreadsheet.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vc::setup {

SetupWindow::SetupWindow(const Installation& installation, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Vocarimo 設定"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pages"));
    // pages, names and objects are parallel lists: entry i of each belongs to the same tab.
    const QList<SetupPage*> pages{new SchoolPage(installation, tabs_), new RosterPage(tabs_), new CoursePage(installation, tabs_)};
    const QStringList names{QStringLiteral("1. 学校"), QStringLiteral("2. 名簿"), QStringLiteral("3. 教材")};
    const QStringList objects{QStringLiteral("schoolPage"), QStringLiteral("rosterPage"), QStringLiteral("coursePage")};
    for (qsizetype i = 0; i < pages.size(); ++i) {
        pages[i]->setObjectName(objects[i]);
        tabs_->addTab(pages[i], names[i]);
        connect(pages[i], &SetupPage::runRequested, this, [this, page = pages[i]] { run(page); });
    }
    // The data folder typed on one page is the one the next page needs.
    connect(tabs_, &QTabWidget::currentChanged, this, [this, pages](int index) {
        // An index outside pages, such as -1 when no tab is current, gives null through value.
        auto* shown = pages.value(index);
        if (!shown || !shown->dataFolder().isEmpty())
            return;
        // The first page in tab order with a non-empty folder wins, and a page that already has
        // its own folder is never overwritten.
        for (auto* other : pages)
            if (!other->dataFolder().isEmpty()) {
                shown->setDataFolder(other->dataFolder());
                return;
            }
    });
    layout->addWidget(tabs_, 3);
    summary_ = new QPlainTextEdit(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setReadOnly(true);
    summary_->setAccessibleName(QStringLiteral("結果"));
    layout->addWidget(summary_, 1);
    resize(760, 560);
}

void SetupWindow::run(SetupPage* page)
{
    const bool replace = page->findChild<QCheckBox*>(QStringLiteral("replace"))->isChecked();
    try {
        const Plan plan = page->plan();
        QStringList lines = applyPlan(plan, replace);
        for (const QString& note : plan.notes)
            lines << QStringLiteral("注意: ") + note;
        summary_->setPlainText(QStringLiteral("できました。\n") + lines.join(u'\n'));
    } catch (const SetupError& e) {
        // wroteSome false means the refusal came before any file was written, so the summary adds
        // that nothing was written.
        summary_->setPlainText(QStringLiteral("できませんでした。\n") + e.text() +
                               (e.wroteSome ? QString() : QStringLiteral("\n何も書き込んでいません。")));
    }
}

} // namespace vc::setup
