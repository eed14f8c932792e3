// A student's visit at one of the display sizes schools use: the name
// selection, the level screen, the drill and the end of the drill, each
// opened maximised inside the available area (the task bar stays in view),
// drawn at the display's own pixel ratio with its panel at the layout scale
// and whole, and each visible control reported on the accessibility bus
// where it is drawn. The display is the offscreen platform's, sized by the
// test's registration (CMakeLists.txt), which names it in VC_TEST_DISPLAY.
#include "app/navigator.h"
#include "app/program.h"
#include "common/accessiblebox.h"
#include "common/school.h"
#include "drill/mainfrm.h"
#include "levelscreen/seisekitime1.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/qtscreenscale.h"
#include "platform/random.h"
#include "platform/screenscale.h"
#include "platform/sound.h"
#include "platform/speech.h"
#include "platform/twips.h"
#include "records/frmsyuuryou.h"
#include "startup/appstate.h"
#include "students/namesel.h"

#include <QApplication>
#include <QStyle>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <ostream>

using namespace vc;

QT_BEGIN_NAMESPACE
// Sizes in failure messages as WIDTHxHEIGHT.
inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << "x" << size.height(); }
QT_END_NAMESPACE

namespace {

QString boxText(const QRect& r) { return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()); }

// The display the test was registered for, "WIDTHxHEIGHT": its available area.
QSize registeredDisplay()
{
    const QStringList parts = qEnvironmentVariable("VC_TEST_DISPLAY").split(u'x');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// Visible controls drawn partly outside their parent (cut off) and visible
// sibling controls drawn over each other, as "cut off: name WxH+X+Y in ..."
// and "overlap: ...". A pixel either way is rounding. Not counted: a control
// drawn wholly over another (a cover, an editor in a grid's cell), a control
// wholly outside its parent (out of sight: a column scrolled past), the level
// columns in their sideways-scrolling area, and the level screen's notice
// page, laid out wider than its panel so its right frame stays out of sight.
QStringList cutOffOrOverlapping(const QWidget* window)
{
    QStringList found;
    const auto name = [](const QWidget* w) {
        return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()) + u' '
            + boxText(w->geometry());
    };
    const auto past = [](const QRect& outer, const QRect& inner) {
        return std::max({outer.left() - inner.left(), outer.top() - inner.top(), inner.right() - outer.right(),
                         inner.bottom() - outer.bottom()});
    };
    QList<const QWidget*> parents{window};
    for (const QWidget* w : window->findChildren<QWidget*>())
        parents << w;
    for (const QWidget* parent : parents) {
        if (!parent->isVisible())
            continue;
        QList<const QWidget*> shown;
        for (const QObject* o : parent->children()) {
            const auto* w = qobject_cast<const QWidget*>(o);
            if (!w || !w->isVisible() || w->isWindow())
                continue;
            const bool scrolls = parent->objectName() == u"columnsArea" || w->objectName() == u"WebBrowser2";
            if (!scrolls && parent->rect().intersects(w->geometry()) && past(parent->rect(), w->geometry()) > 1)
                found << QStringLiteral("cut off: %1 in %2").arg(name(w), name(parent));
            shown << w;
        }
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const QRect a = shown[i]->geometry(), b = shown[j]->geometry(), both = a & b;
                if (both.width() > 1 && both.height() > 1 && both != a && both != b)
                    found << QStringLiteral("overlap: %1 and %2").arg(name(shown[i]), name(shown[j]));
            }
    }
    return found;
}

struct ScreenSizes : ::testing::Test {
    test::SchoolFixture school;
    FakeClock clock{QDate(2026, 2, 9), QTime(16, 30, 0)};
    SystemRandom random;
    RecordingMessages messages;
    RecordingLauncher launcher;
    FakeInstanceGuard instance;
    ScriptedSoundPlayer sound;
    RecordingVoiceFactory voices;
    AppState state;
    AppNavigator navigator{state, [](int) {}};

    void SetUp() override
    {
        school.writeDefaults();
        state.services = {.clock = &clock, .random = &random, .messages = &messages, .launcher = &launcher,
                          .instance = &instance, .navigator = &navigator, .sound = &sound, .voices = &voices};
        // As the program does at start: before the first window.
        applyScreenScale();
    }
    void TearDown() override
    {
        delete navigator.current();
        useLayoutScale(1.0);
    }

    // The screen now open, once it is shown and laid out.
    template <typename Screen>
    Screen* opened()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return qobject_cast<Screen*>(navigator.current()) != nullptr; }, 5000));
        auto* screen = qobject_cast<Screen*>(navigator.current());
        if (screen) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(screen));
            // Maximising may arrive after the first exposure; the checks
            // of each test tell when it never does.
            (void)QTest::qWaitFor([&] { return screen->frameGeometry().size() == screen->screen()->availableGeometry().size(); }, 2000);
            QTest::qWait(50);
        }
        return screen;
    }

    // From the start of the program to the level screen of the first student.
    seisekitime1* toTheLevelScreen()
    {
        startProgram(state, navigator, school.programFolder);
        auto* names = opened<namesel>();
        if (!names)
            return nullptr;
        names->List1->setCurrentRow(1);
        names->Command14_Click();
        return opened<seisekitime1>();
    }

    // `panelName`: the screen's design panel, `design` its size in design
    // pixels; no panel for a screen laid out over its whole window.
    void expectTrueToTheDisplay(QWidget* screen, const char* panelName, QSize design)
    {
        ASSERT_NE(screen, nullptr);
        SCOPED_TRACE(qPrintable(screen->objectName()));
        const QRect available = screen->screen()->availableGeometry();
        EXPECT_TRUE(screen->isMaximized());
        EXPECT_FALSE(screen->isFullScreen());
        EXPECT_TRUE(available.contains(screen->frameGeometry()))
            << qPrintable(boxText(screen->frameGeometry())) << " in " << qPrintable(boxText(available));
        EXPECT_EQ(screen->devicePixelRatioF(), 1.0);

        // The panel at the layout scale, whole inside the window.
        if (panelName) {
            auto* panel = screen->findChild<QWidget*>(QString::fromLatin1(panelName));
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->size(), pxSize(design.width(), design.height()));
            EXPECT_TRUE(screen->rect().contains(panel->geometry()))
                << qPrintable(boxText(panel->geometry())) << " in " << qPrintable(boxText(screen->rect()));
        }

        EXPECT_EQ(test::controlsReportedAway(screen).join(u'\n').toStdString(), "");
        EXPECT_EQ(cutOffOrOverlapping(screen).join(u'\n').toStdString(), "");
    }
};

TEST_F(ScreenSizes, TheDisplayIsTheRegisteredOneAndSetsTheLayoutScale)
{
    const QSize display = registeredDisplay();
    ASSERT_TRUE(display.isValid()) << "VC_TEST_DISPLAY names no display";
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->availableGeometry().size(), display);
    EXPECT_EQ(layoutScale(), fitScreen(display).scale);

    // Message boxes and every control without a face of its own follow it,
    // and so do the style's indicators.
    const double scale = layoutScale();
    useLayoutScale(1.0);
    const double plainPoints = QApplication::font().pointSizeF();
    const int plainIndicator = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    useLayoutScale(scale);
    EXPECT_GT(plainPoints, 0);
    EXPECT_NEAR(QApplication::font().pointSizeF(), plainPoints * scale, 0.01);
    EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth), px(plainIndicator));
}

TEST_F(ScreenSizes, EveryScreenOfAVisitTakesTheAvailableAreaAndIsReportedWhereItIsDrawn)
{
    startProgram(state, navigator, school.programFolder);
    auto* names = opened<namesel>();
    ASSERT_NE(names, nullptr);
    expectTrueToTheDisplay(names, "Picture12", {1024, 720});

    names->List1->setCurrentRow(1);
    names->Command14_Click();
    auto* levels = opened<seisekitime1>();
    ASSERT_NE(levels, nullptr);
    expectTrueToTheDisplay(levels, "mainPanel", {1024, 748});

    levels->Form_KeyPress(QStringLiteral("1"));
    auto* drill = opened<MainFrm>();
    ASSERT_NE(drill, nullptr);
    expectTrueToTheDisplay(drill, "Picture1", {1024, 720});

    navigator.openEndOfDrill();
    auto* end = opened<FrmSyuuryou>();
    ASSERT_NE(end, nullptr);
    // Its buttons show once the cues have played.
    EXPECT_TRUE(QTest::qWaitFor([&] { return end->Command4->isVisible(); }, 5000));
    expectTrueToTheDisplay(end, "Picture4", {720, 560});
}

// The screens off the level screen: the flash cards and the teacher's three.
TEST_F(ScreenSizes, TheFlashCardsAndTheTeachersScreensTakeTheAvailableAreaToo)
{
    ASSERT_NE(toTheLevelScreen(), nullptr);
    navigator.openFlashCards();
    expectTrueToTheDisplay(opened<QWidget>(), "Picture3", {1000, 700});
    navigator.openResultsAdmin();
    expectTrueToTheDisplay(opened<QWidget>(), "mainPanel", {1000, 720});
    navigator.openStandardsEditor();
    expectTrueToTheDisplay(opened<QWidget>(), "Picture1", {1000, 740});
    navigator.openClassProgress();
    expectTrueToTheDisplay(opened<QWidget>(), nullptr, {});
}

} // namespace
