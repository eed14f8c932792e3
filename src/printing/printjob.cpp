/*
 * Prints a document on the default printer or, without one, saves it as a PDF:
 * SystemPrintService::startJob picks the target, sets A4 and the orientation, and opens a PrintJob
 * that the caller draws on as a DrawingSurface. endDocument or fail sets the PrintOutcome, and
 * tellPrintOutcome turns it into a message. A PDF's name is reserved by creating an empty file
 * first, and that file is removed again when the job fails before anything is written to it.
 */
#include "printing/printjob.h"

#include "platform/clock.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace vc {
namespace {

// The PDF keeps the border a printer cannot print on anyway, so both lay out alike.
constexpr double kPdfMarginMm = 10;

// For example, 9600 device pixels at 1200 dpi are 8 inches, which this gives in twips.
double toTwips(double value, double dpi) { return value * kTwipsPerInch / dpi; }

QString safeFileText(const QString& what)
{
    QString text;
    for (QChar c : what) {
        // Control characters, characters that file systems reject in names, and all whitespace
        // become "_", so "単語 一覧" becomes "単語_一覧"; the result is cut to 60 characters.
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c) || c.isSpace())
            text += u'_';
        else
            text += c;
    }
    return text.left(60);
}

} // namespace

PrintJob::PrintJob() = default;

PrintJob::~PrintJob()
{
    if (painter_.isActive())
        painter_.end();
}

bool PrintJob::open()
{
    if (!painter_.begin(printer_.get())) {
        fail(toPdf_ ? QStringLiteral("PDFファイルを書けません。") : QStringLiteral("プリンターを使えません。"));
        return false;
    }
    const double dpi = printer_->resolution();
    const QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
    const QRectF page = printer_->pageRect(QPrinter::DevicePixel);
    // The page is the whole paper, the inner area the part the printer draws on.
    pageWidth_ = toTwips(paper.width(), dpi);
    pageHeight_ = toTwips(paper.height(), dpi);
    innerWidth_ = toTwips(page.width(), dpi);
    innerHeight_ = toTwips(page.height(), dpi);
    attach(&painter_, dpi);
    return true;
}

void PrintJob::fail(const QString& error)
{
    outcome_.kind = PrintOutcome::Kind::Failed;
    outcome_.error = error;
    // Marking the job ended makes newPage and endDocument do nothing afterwards, so this first
    // outcome is the one reported.
    ended_ = true;
    // The name reserved for a PDF that never came to be is given back.
    if (toPdf_ && !outcome_.pdfPath.isEmpty() && QFileInfo(outcome_.pdfPath).isFile() && QFileInfo(outcome_.pdfPath).size() == 0)
        QFile::remove(outcome_.pdfPath);
}

void PrintJob::newPage()
{
    if (ended_ || !painter_.isActive())
        return;
    // Drawing after a failed page change is ignored, because the job is already ended.
    if (!printer_->newPage())
        fail(QStringLiteral("新しいページを始められません。"));
}

void PrintJob::setCopyCount(int copies)
{
    DrawingSurface::setCopyCount(copies);
    // The copy count is read back from the surface, so the printer gets whatever the base class
    // kept.
    if (printer_)
        printer_->setCopyCount(copyCount());
}

// The page is A4 in the orientation the job was started with: the printer
// cannot turn its pages once drawing has begun.
void PrintJob::setPaperSize(int code) { DrawingSurface::setPaperSize(code); }
// Only the surface's record changes: the printer keeps the orientation that startJob gave it.
void PrintJob::setOrientation(int code) { DrawingSurface::setOrientation(code); }

void PrintJob::endDocument()
{
    if (ended_)
        return;
    ended_ = true;
    // The outcome is decided once: a second call, or a call after fail, leaves it as it is.
    if (!painter_.end() || printer_->printerState() == QPrinter::Error) {
        outcome_.kind = PrintOutcome::Kind::Failed;
        outcome_.error = toPdf_ ? QStringLiteral("PDFファイルを書けません。") : QStringLiteral("印刷に失敗しました。");
        return;
    }
    if (toPdf_) {
        // A PDF that did not come out whole is not reported as saved.
        if (QFileInfo(outcome_.pdfPath).size() == 0) {
            outcome_.kind = PrintOutcome::Kind::Failed;
            outcome_.error = QStringLiteral("PDFファイルを書けません。");
            return;
        }
        outcome_.kind = PrintOutcome::Kind::SavedAsPdf;
    } else {
        outcome_.kind = PrintOutcome::Kind::Printed;
    }
}

SystemPrintService::SystemPrintService(const Clock* clock, Target target, QString pdfFolder)
    : clock_(clock), target_(target), pdfFolder_(std::move(pdfFolder))
{
}

std::unique_ptr<PrintJob> SystemPrintService::startJob(const QString& what, PageOrientation orientation)
{
    std::unique_ptr<PrintJob> job(new PrintJob);
    // With any other target the info stays null, so the job always becomes a PDF.
    const QPrinterInfo printerInfo = target_ == Target::DefaultPrinterOrPdf ? QPrinterInfo::defaultPrinter() : QPrinterInfo();
    if (!printerInfo.isNull()) {
        job->printer_ = std::make_unique<QPrinter>(printerInfo, QPrinter::HighResolution);
        job->outcome_.printerName = printerInfo.printerName();
    } else {
        job->toPdf_ = true;
        // The clock, when given, supplies the time in the file name.
        const QDateTime when = clock_ ? QDateTime(clock_->today(), clock_->timeOfDay()) : QDateTime::currentDateTime();
        const QString folder = pdfFolder_.isEmpty() ? defaultPdfFolder() : pdfFolder_;
        QString error;
        const QString path = reservePdfPath(folder, what, when, &error);
        // When no name could be reserved, the folder goes in pdfPath so the failure message names
        // where the file should have gone; the job then has no printer and is not opened.
        job->outcome_.pdfPath = path.isEmpty() ? folder : path;
        if (path.isEmpty()) {
            job->fail(error);
            return job;
        }
        job->printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job->printer_->setOutputFormat(QPrinter::PdfFormat);
        job->printer_->setOutputFileName(path);
        job->printer_->setDocName(what);
        job->printer_->setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm), QPageLayout::Millimeter);
    }
    // Size and orientation are set before open(), because pages cannot be turned once the painter
    // has begun.
    job->printer_->setPageSize(QPageSize(QPageSize::A4));
    const bool landscape = orientation == PageOrientation::Landscape;
    job->printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    job->DrawingSurface::setOrientation(landscape ? kOrientationLandscape : kOrientationPortrait);
    job->printer_->setDocName(what);
    // A failed open is recorded in the job's outcome through fail, so its return value is not
    // needed here.
    job->open();
    return job;
}

QSizeF pdfDrawableArea(PageOrientation orientation)
{
    // The page layout the PDF printer gets, measured as the job measures it.
    const QPageLayout layout(QPageSize(QPageSize::A4), orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm), QPageLayout::Millimeter);
    // A4 is 210 × 297 mm, so with 10 mm on each side the portrait area is 190 × 277 mm, given here
    // in points and then in twips.
    return layout.paintRect(QPageLayout::Point).size() * kTwipsPerPoint;
}

QSizeF SystemPrintService::drawableArea() const
{
    const QPrinterInfo info = target_ == Target::DefaultPrinterOrPdf ? QPrinterInfo::defaultPrinter() : QPrinterInfo();
    if (info.isNull())
        return pdfDrawableArea();
    // Measured in portrait whatever the later job uses; with no default printer the PDF's area is
    // given instead.
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const double dpi = printer.resolution();
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    return {toTwips(page.width(), dpi), toTwips(page.height(), dpi)};
}

QString defaultPdfFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Vocarimo");
}

QString reservePdfPath(const QString& folder, const QString& what, const QDateTime& when, QString* error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("フォルダ「%1」を作れません。").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    // The stem is the folder, the time as yyyyMMdd-HHmmss and the cleaned-up name; clashes get
    // "-2" up to "-999" before the extension.
    const QString stem = folder + u'/' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' + safeFileText(what);
    for (int n = 1; n < 1000; ++n) {
        const QString path = n == 1 ? stem + QStringLiteral(".pdf") : stem + QStringLiteral("-%1.pdf").arg(n);
        QFile file(path);
        // NewOnly fails when the name is taken: an older file is never overwritten.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // A failure while no file of that name exists is not a clash, so trying further numbers
        // would not help.
        if (!QFile::exists(path))
            break;
    }
    if (error)
        *error = QStringLiteral("フォルダ「%1」にPDFファイルを作れません。").arg(QDir::toNativeSeparators(folder));
    return {};
}

void tellPrintOutcome(MessageService& messages, const PrintOutcome& outcome)
{
    const QString title = QStringLiteral("印刷");
    switch (outcome.kind) {
    case PrintOutcome::Kind::Printed:
        // A print on paper needs no message.
        return;
    case PrintOutcome::Kind::SavedAsPdf:
        messages.show(QStringLiteral("プリンターがないため、PDFファイルに保存しました。\n%1").arg(QDir::toNativeSeparators(outcome.pdfPath)),
                      title, MessageService::Buttons::Ok, MessageService::Icon::Information);
        return;
    case PrintOutcome::Kind::Failed: {
        QString text = QStringLiteral("印刷できませんでした。") + outcome.error;
        // After a failed reservation this is the folder rather than a file.
        if (!outcome.pdfPath.isEmpty())
            text += u'\n' + QDir::toNativeSeparators(outcome.pdfPath);
        messages.show(text, title, MessageService::Buttons::Ok, MessageService::Icon::Warning);
        return;
    }
    }
}

} // namespace vc
