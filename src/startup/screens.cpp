/*
 * Builds the start-up splash window, a small wait window and the version dialog, with shared
 * helpers for background colour, centring and labels. Firstfrm::Form_Load shows the splash, seeds
 * the random source, and sets the date text and the season colour in AppState. It then starts a
 * single-shot timer whose timeout emits startupDue. WaitForm only shows and centres itself. frmver
 * fills its name and version labels from AppState each time it is shown.
 */
#include "screens.h"

#include "appstate.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/twips.h"
#include "startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vc {

void setBackColor(QWidget* widget, unsigned bgr)
{
    QPalette pal = widget->palette();
    // The colour arrives in blue-green-red order and is turned round to RGB before use.
    pal.setColor(QPalette::Window, QColor::fromRgb(bgrToRgb(bgr)));
    widget->setPalette(pal);
    // Without auto-fill, the palette's Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

void centreOnScreen(QWidget* window, QWidget* child)
{
    // Uses the window's own screen, else the primary one; with no screen or no child it does
    // nothing.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || !child)
        return;
    const QRect area = screen->geometry();
    // Centred on the screen's size, so a 1920-pixel-wide screen and an 800-pixel-wide child give x
    // = 560.
    child->move((area.width() - child->width()) / 2, (area.height() - child->height()) / 2);
}

namespace {

QPixmap splashPicture(const QSize& size, const QString& title)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x1e, 0x5a, 0x9c));
    g.setColorAt(1, QColor(0x8f, 0xc3, 0xea));
    p.fillRect(pm.rect(), g);
    QFont f = p.font();
    // The font is a sixth of the height, and the text rect loses its bottom third, so at height
    // 300 a 50-pixel title is centred in the top 200 pixels.
    f.setPixelSize(size.height() / 6);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect().adjusted(0, 0, 0, -size.height() / 3), Qt::AlignCenter, title);
    return pm;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int pixelSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setPixelSize(px(pixelSize));
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

Firstfrm::Firstfrm(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("Firstfrm"));
    setWindowTitle(QStringLiteral("Vocarimo"));
    setWindowFlag(Qt::FramelessWindowHint);
    const QSize pictureSize(twipsToPixels(7200), twipsToPixels(4800));
    resize(pictureSize);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(splashPicture(pictureSize, QStringLiteral("Vocarimo")));
    Picture1->setGeometry(QRect(QPoint(0, 0), pictureSize));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QString(), 22);
    Label5->setStyleSheet(QStringLiteral("color: white;"));
    // The date label and the wait text sit just above and below the two-thirds mark, under the
    // title area of the picture.
    Label5->setGeometry(0, pictureSize.height() * 2 / 3 - px(30), pictureSize.width(), px(36));
    Label19 = makeLabel(this, QStringLiteral("Label19"), QStringLiteral("Just a moment, please."), 20);
    Label19->setStyleSheet(QStringLiteral("color: white;"));
    Label19->setGeometry(0, pictureSize.height() * 2 / 3 + px(16), pictureSize.width(), px(32));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    // The timeout fires once, 100 ms after Form_Load starts the timer, and is turned into
    // startupDue from the event loop.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        emit startupDue();
    });
}

void Firstfrm::Form_Load()
{
    // Each processEvents lets pending show and paint events run, so the splash appears before the
    // seeding and label updates below.
    QCoreApplication::processEvents();
    show();
    QCoreApplication::processEvents();
    const Clock& clock = *state_.services.clock;
    // Seeded from the seconds since midnight, so runs started at different times get different
    // sequences.
    state_.services.random->seed(static_cast<quint32>(clock.secondsSinceMidnight()));
    const QDate today = clock.today();
    Label5->setText(japaneseEraDate(today));
    state_.SeasonBackColor = seasonBackColor(today.month());
    show();
    QCoreApplication::processEvents();
    Timer1->start();
}

void Firstfrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centres on every show, once the window has its size and a screen.
    centreOnScreen(this, this);
}

WaitForm::WaitForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("BASEFRM"));
    const QSize size(twipsToPixels(5400), twipsToPixels(1800));
    resize(size);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // An empty title leaves only the gradient; the label spread over the whole rect carries the
    // text.
    Picture1->setPixmap(splashPicture(size, QString()));
    Picture1->setGeometry(QRect(QPoint(0, 0), size));
    auto* text = makeLabel(this, QStringLiteral("Label19"), QStringLiteral("Just a moment, please."), 22);
    text->setStyleSheet(QStringLiteral("color: white;"));
    text->setGeometry(rect());
}

void WaitForm::Form_Load()
{
    show();
    QCoreApplication::processEvents();
    centreOnScreen(this, this);
}

frmver::frmver(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("frmver"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Label1 = makeLabel(this, QStringLiteral("Label1"), QString(), 24);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QString(), 16);
    auto* publisher = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Vocarimo 開発チーム"), 14);
    auto* legal = makeLabel(this, QStringLiteral("Label5"),
                            QStringLiteral("このプログラムは塾での学習用です。無断での複製・配布を禁じます。"), 12);
    legal->setWordWrap(true);
    Command1 = new QPushButton(QStringLiteral("O.K."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(publisher);
    layout->addWidget(legal);
    layout->addWidget(Command1, 0, Qt::AlignCenter);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    resize(twipsToPixels(6000), twipsToPixels(3600));
}

void frmver::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Read when shown, not at construction, so the labels follow SoftwareName as it stands at that
    // moment.
    Label1->setText(state_.course.SoftwareName);
    Label2->setText(versionLine(VC_VERSION_MAJOR, VC_VERSION_MINOR, VC_VERSION_PATCH));
}

} // namespace vc
