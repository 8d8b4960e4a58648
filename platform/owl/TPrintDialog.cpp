#include "platform/owl/TPrintDialog.h"

#include "platform/owl/ModalService.h"
#include "platform/owl/QtText.h"
#include "platform/owl/TWindow.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

using owl_detail::fromQString;
using owl_detail::toQString;

namespace {
const char16_t *const kPdf = u"PDF";
const char16_t *const kCups = u"CUPS";

// The print engine's property under which a CUPS queue's engine keeps the job's options, name and value one
// after the other; the print and page-setup dialogs put their queue settings there.
const auto kCupsJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
const QLatin1String kPageSetOption("page-set");

// Page-setup units in a millimetre.
double unitsPerMillimetre(DWORD pageSetupFlags)
{
    return (pageSetupFlags & PSD_INTHOUSANDTHSOFINCHES) ? 1000.0 / 25.4 : 100.0;
}

int toUnits(double millimetres, DWORD pageSetupFlags)
{
    return static_cast<int>(std::lround(millimetres * unitsPerMillimetre(pageSetupFlags)));
}

double toMillimetres(int units, DWORD pageSetupFlags)
{
    return units / unitsPerMillimetre(pageSetupFlags);
}

SHORT paperCodeOf(QPageSize::PageSizeId id)
{
    switch (id)
    {
    case QPageSize::Letter:
        return DMPAPER_LETTER;
    case QPageSize::Legal:
        return DMPAPER_LEGAL;
    case QPageSize::A3:
        return DMPAPER_A3;
    case QPageSize::A4:
        return DMPAPER_A4;
    case QPageSize::A5:
        return DMPAPER_A5;
    default:
        return DMPAPER_USER;
    }
}

QPrinter::DuplexMode duplexOf(SHORT duplex)
{
    switch (duplex)
    {
    case DMDUP_VERTICAL:
        return QPrinter::DuplexLongSide;
    case DMDUP_HORIZONTAL:
        return QPrinter::DuplexShortSide;
    default:
        return QPrinter::DuplexNone;
    }
}

SHORT duplexCodeOf(QPrinter::DuplexMode duplex)
{
    switch (duplex)
    {
    case QPrinter::DuplexLongSide:
        return DMDUP_VERTICAL;
    case QPrinter::DuplexShortSide:
        return DMDUP_HORIZONTAL;
    default:
        return DMDUP_SIMPLEX;
    }
}

// The paper as it lies and its margins, in the page setup's unit.
TPoint laidPaperOf(const QPageLayout &layout, DWORD pageSetupFlags)
{
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    return TPoint(toUnits(full.width(), pageSetupFlags), toUnits(full.height(), pageSetupFlags));
}

TRect marginsOf(const QMarginsF &millimetres, DWORD pageSetupFlags)
{
    return TRect(toUnits(millimetres.left(), pageSetupFlags), toUnits(millimetres.top(), pageSetupFlags),
                 toUnits(millimetres.right(), pageSetupFlags), toUnits(millimetres.bottom(), pageSetupFlags));
}

TRect marginsOf(const QPageLayout &layout, DWORD pageSetupFlags)
{
    return marginsOf(layout.margins(QPageLayout::Millimeter), pageSetupFlags);
}

QMarginsF millimetresOf(const TRect &margins, DWORD pageSetupFlags)
{
    return QMarginsF(toMillimetres(margins.left, pageSetupFlags), toMillimetres(margins.top, pageSetupFlags),
                     toMillimetres(margins.right, pageSetupFlags),
                     toMillimetres(margins.bottom, pageSetupFlags));
}

// A paper and how it lies.
struct LaidPaper
{
    // Invalid where there is none.
    QPageSize size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    bool operator==(const LaidPaper &other) const
    {
        return orientation == other.orientation && size.isValid() == other.size.isValid() &&
               (!size.isValid() || size.isEquivalentTo(other.size));
    }
};

// The paper the data's page setup lays printouts out on: its paper size (as the paper lies), else the device
// mode's paper and orientation.
LaidPaper pageSetupPaperOf(const TPrintDialog::TData &data)
{
    const DEVMODE *device = data.GetDevMode();
    LaidPaper laid;
    bool landscape = device && device->dmOrientation == DMORIENT_LANDSCAPE;
    // Qt keeps the paper in portrait with an orientation.
    QSizeF portrait;
    if (data.PaperSize.x > 0 && data.PaperSize.y > 0)
    {
        portrait = QSizeF(toMillimetres(data.PaperSize.x, data.PageSetupFlags),
                          toMillimetres(data.PaperSize.y, data.PageSetupFlags));
        landscape = portrait.width() > portrait.height();
        if (landscape)
            portrait.transpose();
    }
    else if (device && device->dmPaperWidth > 0 && device->dmPaperLength > 0)
        portrait = QSizeF(device->dmPaperWidth / 10.0, device->dmPaperLength / 10.0);
    if (!portrait.isEmpty())
        laid.size = QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    laid.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return laid;
}

// The device mode given the paper (where it is one) and its orientation.
void putPaper(DEVMODE &devMode, const LaidPaper &paper)
{
    devMode.dmOrientation =
        paper.orientation == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (!paper.size.isValid())
        return;
    const QSizeF portrait = paper.size.size(QPageSize::Millimeter);
    devMode.dmPaperSize = paperCodeOf(paper.size.id());
    devMode.dmPaperWidth = static_cast<SHORT>(std::lround(portrait.width() * 10));
    devMode.dmPaperLength = static_cast<SHORT>(std::lround(portrait.height() * 10));
}

// Chooses the item of a page setup's paper box (Qt's page-setup widget) that shows the paper; false, and the
// box untouched, where it lists no such paper.
bool showPaper(QComboBox *box, const QPageSize &paper)
{
    if (!box || !paper.isValid())
        return false;
    for (int at = 0; at < box->count(); ++at)
    {
        const QVariant item = box->itemData(at);
        if (item.canConvert<QPageSize>() && item.value<QPageSize>().isValid() &&
            item.value<QPageSize>().isEquivalentTo(paper))
        {
            if (at != box->currentIndex())
                box->setCurrentIndex(at);
            return true;
        }
    }
    return false;
}

// Margins from one unit of a page layout to another, as Qt converts them; none is bounded by a paper.
QMarginsF convertedMargins(const QMarginsF &margins, QPageLayout::Unit from, QPageLayout::Unit to)
{
    QPageLayout probe(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), from);
    probe.setMode(QPageLayout::FullPageMode);
    probe.setMargins(margins);
    return probe.margins(to);
}

// The margin boxes of a page setup's page (Qt's page-setup widget, in the page setup dialog or a printer's
// Properties), left, top, right and bottom, and the box of the unit they show; empty where it has them not.
struct MarginBoxes
{
    std::array<QDoubleSpinBox *, 4> edges{};
    QComboBox *unit = nullptr;

    explicit MarginBoxes(QWidget *holder)
    {
        const char *const names[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
        for (std::size_t at = 0; at < edges.size(); ++at)
            edges[at] = holder->findChild<QDoubleSpinBox *>(QLatin1String(names[at]));
        unit = holder->findChild<QComboBox *>(QStringLiteral("unitCombo"));
    }
    bool Found() const
    {
        return unit && unit->currentData().canConvert<QPageLayout::Unit>() &&
               std::all_of(edges.begin(), edges.end(), [](QDoubleSpinBox *box) { return box != nullptr; });
    }
    QPageLayout::Unit Unit() const { return unit->currentData().value<QPageLayout::Unit>(); }
    // What the boxes show, in millimetres.
    QMarginsF Shown() const
    {
        const QMarginsF shown(edges[0]->value(), edges[1]->value(), edges[2]->value(), edges[3]->value());
        return convertedMargins(shown, Unit(), QPageLayout::Millimeter);
    }
    // Shows the margins, given in millimetres; a box shows the nearest it can.
    void Show(const QMarginsF &millimetres) const
    {
        const QMarginsF shown = convertedMargins(millimetres, QPageLayout::Millimeter, Unit());
        const qreal values[] = {shown.left(), shown.top(), shown.right(), shown.bottom()};
        for (std::size_t at = 0; at < edges.size(); ++at)
            edges[at]->setValue(values[at]);
    }
};

// The paper a page setup's page (a printer's Properties) shows, and how it lies: the paper box's item, or
// the width and height of a paper of the user's own in the unit shown; an invalid size where it shows none.
LaidPaper paperShownIn(QWidget *holder)
{
    LaidPaper shown;
    auto *box = holder->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    if (!box || box->currentIndex() < 0)
        return shown;
    if (const QVariant item = box->currentData(); item.canConvert<QPageSize>())
        shown.size = item.value<QPageSize>();
    auto *width = holder->findChild<QDoubleSpinBox *>(QStringLiteral("pageWidth"));
    auto *height = holder->findChild<QDoubleSpinBox *>(QStringLiteral("pageHeight"));
    const MarginBoxes boxes(holder);
    if (!shown.size.isValid() && width && height && boxes.Found() && width->value() > 0 &&
        height->value() > 0)
        shown.size = QPageSize(QSizeF(width->value(), height->value()),
                               static_cast<QPageSize::Unit>(boxes.Unit()), QString(), QPageSize::FuzzyMatch);
    bool landscape = false;
    for (const char *name : {"landscape", "reverseLandscape"})
        if (auto *choice = holder->findChild<QAbstractButton *>(QLatin1String(name)))
            landscape = landscape || choice->isChecked();
    shown.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return shown;
}

// The value of the queue's option of that name; null when the options do not hold it.
QString optionValue(const std::vector<PrintJobOption> &options, const char *name)
{
    for (const auto &[option, value] : options)
        if (option == ORX::String(name))
            return toQString(value);
    return {};
}

// Chooses the box's item at the value's place among the values, which Qt's box lists in that order; false for
// a value that is none of them.
bool chooseByValue(QComboBox *box, const QString &value, std::initializer_list<const char *> values)
{
    if (!box || value.isEmpty())
        return false;
    int at = 0;
    for (const char *candidate : values)
    {
        if (value == QLatin1String(candidate))
        {
            if (at >= box->count())
                return false;
            box->setCurrentIndex(at);
            return true;
        }
        ++at;
    }
    return false;
}

// The pages per sheet and their order, on a page setup's page (the page setup dialog's, or the Page of a
// printer's Properties).
void showKeptPagesPerSheet(QWidget *holder, const std::vector<PrintJobOption> &options)
{
    chooseByValue(holder->findChild<QComboBox *>(QStringLiteral("pagesPerSheetCombo")),
                  optionValue(options, "number-up"), {"1", "2", "4", "6", "9", "16"});
    chooseByValue(holder->findChild<QComboBox *>(QStringLiteral("pagesPerSheetLayoutCombo")),
                  optionValue(options, "number-up-layout"),
                  {"lrtb", "lrbt", "rlbt", "rltb", "btlr", "btrl", "tblr", "tbrl"});
}

// The Job Options of a printer's Properties: when the job is held, its billing, priority and banner pages.
void showKeptJobOptions(QWidget *properties, const std::vector<PrintJobOption> &options)
{
    const QString priority = optionValue(options, "job-priority");
    if (auto *box = properties->findChild<QSpinBox *>(QStringLiteral("jobPrioritySpinBox"));
        box && !priority.isNull())
        box->setValue(priority.toInt());
    const QString billing = optionValue(options, "job-billing");
    if (auto *field = properties->findChild<QLineEdit *>(QStringLiteral("jobBillingLineEdit"));
        field && !billing.isNull())
        field->setText(billing);
    const QStringList banners = optionValue(options, "job-sheets").split(QLatin1Char(','));
    if (banners.size() == 2)
    {
        const auto kinds = {"none",       "standard", "unclassified", "confidential",
                            "classified", "secret",   "topsecret"};
        chooseByValue(properties->findChild<QComboBox *>(QStringLiteral("startBannerPageCombo")), banners[0],
                      kinds);
        chooseByValue(properties->findChild<QComboBox *>(QStringLiteral("endBannerPageCombo")), banners[1],
                      kinds);
    }
    auto *hold = properties->findChild<QComboBox *>(QStringLiteral("jobHoldComboBox"));
    const QString until = optionValue(options, "job-hold-until");
    // Printing at once is no value of the option: its item comes first, then the named times, then a time of
    // day.
    if (!hold || hold->count() != 8 ||
        chooseByValue(hold, until,
                      {"", "indefinite", "day-time", "night", "second-shift", "third-shift", "weekend"}))
        return;
    const QTime utc = QTime::fromString(until, QStringLiteral("HH:mm"));
    if (utc.isValid())
    {
        // The queue keeps the time in UTC, the box shows it as the local time.
        QDateTime at = QDateTime::currentDateTimeUtc();
        at.setTime(utc);
        hold->setCurrentIndex(7);
        if (auto *time = properties->findChild<QTimeEdit *>(QStringLiteral("jobHoldTimeEdit")))
            time->setTime(at.toLocalTime().time());
    }
    else if (until.isNull() && !priority.isNull())
        hold->setCurrentIndex(0);
}

// The boxes of the driver's options on a printer's Properties (their Advanced page), each with the name of
// the option it is shown beside.
std::vector<std::pair<QString, QComboBox *>> driverOptionBoxes(QWidget *properties)
{
    std::vector<std::pair<QString, QComboBox *>> boxes;
    auto *page = properties->findChild<QWidget *>(QStringLiteral("cupsPropertiesPage"));
    if (!page)
        return boxes;
    for (QComboBox *box : page->findChildren<QComboBox *>())
    {
        QWidget *row = box->parentWidget();
        QWidget *group = row ? row->parentWidget() : nullptr;
        auto *form = group ? qobject_cast<QFormLayout *>(group->layout()) : nullptr;
        if (auto *label = form ? qobject_cast<QLabel *>(form->labelForField(row)) : nullptr)
            boxes.emplace_back(label->text(), box);
    }
    return boxes;
}

void showKeptDriverChoices(QWidget *properties, const std::vector<PrintDriverChoice> &choices)
{
    for (const auto &[name, box] : driverOptionBoxes(properties))
        for (const auto &[option, choice] : choices)
            if (toQString(option) == name)
                if (const int at = box->findText(toQString(choice)); at >= 0)
                    box->setCurrentIndex(at);
}

std::vector<PrintDriverChoice> driverChoicesOf(QWidget *properties)
{
    std::vector<PrintDriverChoice> choices;
    for (const auto &[name, box] : driverOptionBoxes(properties))
        choices.emplace_back(fromQString(name), fromQString(box->currentText()));
    return choices;
}

const char *const kPropertiesShown = "kestraneShown";
const char *const kPropertiesTaken = "kestraneTaken";

// A print dialog's printer Properties, made by the dialog when first asked for and again for each printer
// chosen, start the queue's options afresh, and show the printer's margins. They show the page setup's
// margins instead, for every printer, and tell whether the user changed them. For the queue the data holds
// they show what it kept: as they
// first show, and again after a Cancel that took them back to that fresh start before the user ever left them
// with OK.
class KeptProperties final : public QObject
{
public:
    KeptProperties(QPrintDialog &dialog, const TPrintDialog::TData &kept) : mDialog(dialog), mKept(kept)
    {
        dialog.installEventFilter(this);
    }

    // The Properties the dialog holds now, when the user has seen them; null when it made them without
    // showing them (on OK, as they are), or has none.
    QDialog *ShownProperties() const
    {
        for (QDialog *child : mDialog.findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
            if (child->property(kPropertiesShown).toBool())
                return child;
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &mDialog && event->type() == QEvent::ChildAdded)
        {
            // A child being made: what it is can be told once it shows.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
            return false;
        }
        auto *properties = event->type() == QEvent::Show ? qobject_cast<QDialog *>(watched) : nullptr;
        // A queue's Properties have its options' page, a file's only the page setup's.
        if (!properties || properties->property(kPropertiesShown).toBool() ||
            (!properties->findChild<QWidget *>(QStringLiteral("cupsPropertiesPage")) &&
             !properties->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"))))
            return false;
        properties->setProperty(kPropertiesShown, true);
        auto *printers = mDialog.findChild<QComboBox *>(QStringLiteral("printers"));
        const bool keptQueue = printers && printers->currentText() == toQString(mKept.GetDeviceName());
        Show(properties, keptQueue);
        connect(properties, &QDialog::finished, this, [this, properties, keptQueue](int result) {
            if (result == QDialog::Accepted)
                properties->setProperty(kPropertiesTaken, true);
            else if (!properties->property(kPropertiesTaken).toBool())
                Show(properties, keptQueue);
        });
        return false;
    }

public:
    // The margins the Properties show, in millimetres, when the user changed them there; none when they
    // show those they opened with, or show none.
    std::optional<QMarginsF> ChangedMargins(QDialog *properties) const
    {
        const MarginBoxes boxes(properties);
        const auto opened = mMarginsShown.find(properties);
        if (!boxes.Found() || opened == mMarginsShown.end())
            return std::nullopt;
        const QMarginsF now = boxes.Shown();
        const QMarginsF change = now - opened->second;
        // The boxes show two decimals of their unit: a change of unit alone moves the margins by less than
        // one of its steps.
        const double step =
            convertedMargins(QMarginsF(0.01, 0, 0, 0), boxes.Unit(), QPageLayout::Millimeter).left();
        const double least = std::max(0.005, step * 0.6);
        const bool changed = std::abs(change.left()) > least || std::abs(change.top()) > least ||
                             std::abs(change.right()) > least || std::abs(change.bottom()) > least;
        return changed ? std::optional<QMarginsF>(now) : std::nullopt;
    }
    // Whether the Properties have the margin boxes whose changes ChangedMargins tells.
    static bool ShowsMargins(QDialog *properties) { return MarginBoxes(properties).Found(); }
    // The paper and orientation the Properties show, when the user changed them there; none when they show
    // those they opened with.
    std::optional<LaidPaper> ChangedPaper(QDialog *properties) const
    {
        const auto opened = mPaperShown.find(properties);
        if (opened == mPaperShown.end())
            return std::nullopt;
        LaidPaper now = paperShownIn(properties);
        if (now == opened->second)
            return std::nullopt;
        // Turned alone, on a paper the box cannot name.
        if (!now.size.isValid())
            now.size = pageSetupPaperOf(mKept).size;
        return now;
    }

private:
    // The margins are the page setup's on every printer: the Properties show the kept ones (the nearest
    // the queue's printer takes, its unprintable edge) as Qt's would show the printer's. The choices of the
    // queue's own are shown for the queue they were kept for.
    void Show(QDialog *properties, bool keptQueue)
    {
        if (keptQueue)
        {
            showKeptPagesPerSheet(properties, mKept.GetJobOptions());
            showKeptJobOptions(properties, mKept.GetJobOptions());
            showKeptDriverChoices(properties, mKept.GetDriverChoices());
        }
        // Qt's Properties open on a queue's default paper, whatever the printer holds: they show the page
        // setup's paper and orientation, on every printer, and what they show then is what a change is
        // told against. The paper first: a paper chosen lays the margins out anew.
        if (properties->findChild<QComboBox *>(QStringLiteral("pageSizeCombo")))
        {
            const LaidPaper paper = pageSetupPaperOf(mKept);
            showPaper(properties->findChild<QComboBox *>(QStringLiteral("pageSizeCombo")), paper.size);
            const char *const turned = paper.orientation == QPageLayout::Landscape ? "landscape" : "portrait";
            if (auto *choice = properties->findChild<QAbstractButton *>(QLatin1String(turned));
                choice && !choice->isChecked())
                choice->click();
            mPaperShown[properties] = paperShownIn(properties);
        }
        const MarginBoxes boxes(properties);
        if (!boxes.Found())
            return;
        if (mKept.PageSetupFlags & PSD_MARGINS)
            boxes.Show(millimetresOf(mKept.Margin, mKept.PageSetupFlags));
        mMarginsShown[properties] = boxes.Shown();
    }

    QPrintDialog &mDialog;
    const TPrintDialog::TData &mKept;
    std::map<QDialog *, QMarginsF> mMarginsShown;
    std::map<QDialog *, LaidPaper> mPaperShown;
};

QPrinter::PrintRange rangeOf(DWORD flags)
{
    if (flags & PD_PAGENUMS)
        return QPrinter::PageRange;
    if (flags & PD_SELECTION)
        return QPrinter::Selection;
    return QPrinter::AllPages;
}
} // namespace

void TPrintDialog::TData::SetDevNames(const ORX::String &driver, const ORX::String &device,
                                      const ORX::String &output)
{
    mDriver = driver;
    mDevice = device;
    mOutput = output;
}

void TPrintDialog::TData::SetDevMode(const DEVMODE &devMode)
{
    mDevMode = devMode;
    mHasDevMode = true;
}

bool TPrintDialog::TData::PrintsPage(int page) const
{
    if ((Flags & PD_PAGENUMS) && (page < FromPage || page > ToPage))
        return false;
    switch (PageSet)
    {
    case TPageSet::Odd:
        return page % 2 == 1;
    case TPageSet::Even:
        return page % 2 == 0;
    default:
        return true;
    }
}

bool TPrintDialog::TData::ConfigurePrinter(QPrinter &printer) const
{
    if (Error != 0)
        return false;
    if (mDevice.empty() || mDevice == ORX::String(kPdf))
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(toQString(mOutput));
    }
    else
    {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(toQString(mDevice));
    }
    const LaidPaper paper = pageSetupPaperOf(*this);
    if (paper.size.isValid())
        printer.setPageSize(paper.size);
    printer.setPageOrientation(paper.orientation);
    if (mHasDevMode)
        printer.setColorMode(mDevMode.dmColor == DMCOLOR_MONOCHROME ? QPrinter::GrayScale : QPrinter::Color);
    if (printer.outputFormat() == QPrinter::NativeFormat)
    {
        if (mHasDevMode)
            printer.setDuplex(duplexOf(mDevMode.dmDuplex));
        if (!mJobOptions.empty())
        {
            QStringList options;
            for (const auto &[name, value] : mJobOptions)
                options << toQString(name) << toQString(value);
            printer.printEngine()->setProperty(kCupsJobOptions, options);
        }
    }
    if (PageSetupFlags & PSD_MARGINS)
    {
        // A queue's printer refuses margins inside the edge its printer cannot print on, all four at once,
        // and keeps the ones it had: it is given each margin, or that edge where the margin is narrower.
        // The data keeps the margins as they were chosen.
        QPageLayout layout = printer.pageLayout();
        layout.setUnits(QPageLayout::Millimeter);
        const QMarginsF minimum = layout.minimumMargins();
        const QMarginsF margins = millimetresOf(Margin, PageSetupFlags);
        printer.setPageMargins(QMarginsF(std::max(margins.left(), minimum.left()),
                                         std::max(margins.top(), minimum.top()),
                                         std::max(margins.right(), minimum.right()),
                                         std::max(margins.bottom(), minimum.bottom())),
                               QPageLayout::Millimeter);
    }
    printer.setCopyCount(std::max(Copies, 1));
    printer.setCollateCopies((Flags & PD_COLLATE) != 0);
    printer.setPrintRange(rangeOf(Flags));
    if (Flags & PD_PAGENUMS)
        printer.setFromTo(std::max(FromPage, 1), std::max(ToPage, std::max(FromPage, 1)));
    return true;
}

void TPrintDialog::TData::ReadPrinter(const QPrinter &printer, bool withPageSetup)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        SetDevNames(kPdf, kPdf, fromQString(printer.outputFileName()));
    else
        SetDevNames(kCups, fromQString(printer.printerName()), fromQString(printer.printerName()));
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    DEVMODE devMode;
    putPaper(devMode, LaidPaper{layout.pageSize(), layout.orientation()});
    devMode.dmCopies = static_cast<SHORT>(printer.copyCount());
    devMode.dmColor = printer.colorMode() == QPrinter::GrayScale ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    devMode.dmDuplex = duplexCodeOf(printer.duplex());
    SetDevMode(devMode);
    mJobOptions.clear();
    if (printer.outputFormat() == QPrinter::NativeFormat)
    {
        const QStringList options = printer.printEngine()->property(kCupsJobOptions).toStringList();
        // The page set is the job's to print, not the queue's: a queue given one too would take the odd or
        // even pages of what it was sent, not of the printout.
        for (qsizetype at = 0; at + 1 < options.size(); at += 2)
            if (options[at] != kPageSetOption)
                mJobOptions.emplace_back(fromQString(options[at]), fromQString(options[at + 1]));
    }
    Copies = printer.copyCount();
    Flags = printer.collateCopies() ? (Flags | PD_COLLATE) : (Flags & ~PD_COLLATE);
    QMarginsF minimum = layout.minimumMargins();
    MinMargin = TRect(toUnits(minimum.left(), PageSetupFlags), toUnits(minimum.top(), PageSetupFlags),
                      toUnits(minimum.right(), PageSetupFlags), toUnits(minimum.bottom(), PageSetupFlags));
    if (!withPageSetup)
        return;
    PaperSize = laidPaperOf(layout, PageSetupFlags);
    Margin = marginsOf(layout, PageSetupFlags);
}

TPrintDialog::TPrintDialog(TWindow *parent, TData &data, const ORX::String &title, TModule *module)
    : TCommonDialog(parent,
                    !title.empty()                 ? title
                    : (data.Flags & PD_PRINTSETUP) ? ORX::String("Print Setup")
                                                   : ORX::String("Print"),
                    module),
      mData(data), mWork(data)
{
}

int TPrintDialog::RunQtDialog(QWidget *parent)
{
    QPrinter printer;
    mWork.ConfigurePrinter(printer);
    // Taken before the dialog is made, which moves its printer to the default queue.
    const bool intoFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString file = printer.outputFileName();
    QPrintDialog dialog(&printer, parent);
    // What the data keeps for its queue, shown again in the printer's Properties.
    const TData kept = mWork;
    const bool onQueue = !intoFile && !kept.GetDeviceName().empty();
    KeptProperties properties(dialog, kept);
    // The layout the dialog offers, the queue's smallest margins applied: what the user changes of it counts.
    const QPageLayout offered = printer.pageLayout();
    dialog.setWindowTitle(toQString(GetTitle()));
    if (mWork.MinPage > 0 && mWork.MaxPage >= mWork.MinPage)
        dialog.setMinMax(mWork.MinPage, mWork.MaxPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(mWork.Flags & PD_NOPAGENUMS));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !(mWork.Flags & PD_NOSELECTION));
    // Qt's dialog offers a page order and, for a print queue, a list of pages ("1,3-5") that the print-dialog
    // data does not carry to the job, which would drop them without a word: they are not offered.
    for (const char *name : {"reverse", "pagesRadioButton", "pagesLineEdit"})
        if (auto *choice = dialog.findChild<QWidget *>(QLatin1String(name)))
            choice->hide();
    // The page set chosen before is shown again; Qt's dialog would start it at all pages. The job prints the
    // pages of the set itself, so a file takes it as a queue does, though Qt's dialog greys it for a file
    // (where it leaves the pages to the queue).
    auto *pageSet = dialog.findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
    auto *selection = dialog.findChild<QAbstractButton *>(QStringLiteral("printSelection"));
    const auto offerPageSet = [pageSet, selection] {
        if (pageSet && pageSet->count() == 3)
            pageSet->setEnabled(!selection || !selection->isChecked());
    };
    if (pageSet && pageSet->count() == 3)
    {
        pageSet->setCurrentIndex(static_cast<int>(mWork.PageSet));
        if (auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers")))
            QObject::connect(printers, &QComboBox::currentIndexChanged, pageSet, offerPageSet);
    }
    // Qt's dialog opens on the default queue when its printer prints into a file; the file the data holds is
    // the printer chosen, so the dialog shows it. Its file entry, the last of its printers, is there once the
    // dialog is shown.
    if (intoFile)
        QTimer::singleShot(0, &dialog, [&dialog, file] {
            auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
            if (!printers || !name || printers->count() < 2 ||
                printers->currentIndex() == printers->count() - 1)
                return;
            printers->setCurrentIndex(printers->count() - 1);
            name->setText(file);
        });
    // The printer the dialog opens on is offered the page set too, not only a printer chosen in it: where the
    // system has no queue the file entry is the only printer, never chosen, and Qt's dialog greys the set for
    // it. Once the dialog shows, after it has settled on its printer.
    QTimer::singleShot(0, &dialog, offerPageSet);
    // Qt's dialog names its accept button for printing; a setup dialog prints nothing, it only chooses the
    // printer (or file) and its paper, so its button says that it takes the choice.
    if (mWork.Flags & PD_PRINTSETUP)
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
            if (QPushButton *accept = buttons->button(QDialogButtonBox::Ok))
                accept->setText(QStringLiteral("OK"));
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    mWork.ReadPrinter(printer, false);
    // Properties the user saw are what the job takes. Unseen, the dialog made them afresh on OK; for the
    // queue the data kept its choices for, those stay.
    if (QDialog *shown = properties.ShownProperties())
        mWork.SetDriverChoices(driverChoicesOf(shown));
    else if (onQueue && printer.outputFormat() == QPrinter::NativeFormat &&
             printer.printerName() == toQString(kept.GetDeviceName()))
    {
        mWork.SetJobOptions(kept.GetJobOptions());
        mWork.SetDriverChoices(kept.GetDriverChoices());
    }
    else
        mWork.SetDriverChoices({});
    // The paper and its orientation the user changed in the printer's Properties are the page setup's from
    // now on: the job is laid out on them. Any other paper the printer holds now is Qt's: its Properties,
    // made afresh for the queue chosen (on OK too, where they were never opened), start on the queue's
    // default paper. The device mode's paper is the page setup's.
    QDialog *shown = properties.ShownProperties();
    LaidPaper paper = pageSetupPaperOf(kept);
    if (const std::optional<LaidPaper> changed = shown ? properties.ChangedPaper(shown) : std::nullopt)
    {
        paper = *changed;
        mWork.PaperSize =
            laidPaperOf(QPageLayout(paper.size, paper.orientation, QMarginsF()), mWork.PageSetupFlags);
    }
    if (const DEVMODE *device = mWork.GetDevMode())
    {
        DEVMODE followed = *device;
        putPaper(followed, paper);
        mWork.SetDevMode(followed);
    }
    // The margins only as the user changed them there: the printer's are another printer's after a change of
    // printer (a queue's printer takes none inside its unprintable edge), not the page setup's.
    const QPageLayout chosen = printer.pageLayout();
    if (shown && KeptProperties::ShowsMargins(shown))
    {
        if (const std::optional<QMarginsF> changed = properties.ChangedMargins(shown))
        {
            mWork.Margin = marginsOf(*changed, mWork.PageSetupFlags);
            mWork.PageSetupFlags |= PSD_MARGINS;
        }
    }
    else if (shown && marginsOf(chosen, mWork.PageSetupFlags) != marginsOf(offered, mWork.PageSetupFlags))
    {
        mWork.Margin = marginsOf(chosen, mWork.PageSetupFlags);
        mWork.PageSetupFlags |= PSD_MARGINS;
    }
    mWork.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
    if (printer.printRange() == QPrinter::PageRange)
    {
        mWork.Flags |= PD_PAGENUMS;
        mWork.FromPage = printer.fromPage();
        mWork.ToPage = printer.toPage();
    }
    else if (printer.printRange() == QPrinter::Selection)
        mWork.Flags |= PD_SELECTION;
    // Its items are all pages, the odd ones and the even ones; it is greyed for a selection.
    mWork.PageSet = TPageSet::All;
    if (pageSet && pageSet->count() == 3 && pageSet->isEnabled() && !(mWork.Flags & PD_SELECTION))
        mWork.PageSet = static_cast<TPageSet>(std::clamp(pageSet->currentIndex(), 0, 2));
    return IDOK;
}

bool TPrintDialog::Accept()
{
    if (mWork.Flags & PD_PAGENUMS)
    {
        bool bounded = mWork.MinPage > 0 && mWork.MaxPage >= mWork.MinPage;
        bool valid = mWork.FromPage >= 1 && mWork.ToPage >= mWork.FromPage &&
                     (!bounded || (mWork.FromPage >= mWork.MinPage && mWork.ToPage <= mWork.MaxPage));
        if (!valid)
        {
            ORX::String text("The page range is not valid.");
            if (bounded)
                text += ORX::String("\nEnter pages from " + std::to_string(mWork.MinPage) + " to " +
                                    std::to_string(mWork.MaxPage) + ".");
            MessageBox(GetParent() ? GetParent()->GetHandle() : nullptr, text, GetTitle(),
                       MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    mWork.Error = 0;
    mWork.OutputChosen = true;
    mData = mWork;
    return true;
}

TPageSetupDialog::TPageSetupDialog(TWindow *parent, TPrintDialog::TData &data, const ORX::String &title,
                                   TModule *module)
    : TCommonDialog(parent, title.empty() ? ORX::String("Page Setup") : title, module), mData(data),
      mWork(data)
{
}

int TPageSetupDialog::RunQtDialog(QWidget *parent)
{
    QPrinter printer;
    mWork.ConfigurePrinter(printer);
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(toQString(GetTitle()));
    // Qt's dialog shows a queue's default paper whatever paper its printer holds, and its OK keeps the
    // printer's: it is shown the printer's paper, and what it shows on OK is the paper taken.
    auto *paperBox = dialog.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    const auto paperShown = [paperBox](int at) {
        const QVariant item = paperBox->itemData(at);
        return item.canConvert<QPageSize>() ? item.value<QPageSize>() : QPageSize();
    };
    showPaper(paperBox, printer.pageLayout().pageSize());
    // Qt's dialog starts the pages per sheet at one; the kept ones are shown.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        showKeptPagesPerSheet(&dialog, mWork.GetJobOptions());
    // The margins are the dialog's, not its printer's: a queue's printer holds no margin inside the edge its
    // printer cannot print on, and on OK refuses the dialog's whole page layout when one margin is, keeping
    // the margins it had (its paper too, taken above, and not its orientation, which it is given apart).
    // Qt's dialog takes any margin from nothing up, as a file does: the kept ones are shown as kept, and
    // those it shows on OK are the page setup's.
    const MarginBoxes margins(&dialog);
    if (margins.Found() && (mWork.PageSetupFlags & PSD_MARGINS))
        margins.Show(millimetresOf(mWork.Margin, mWork.PageSetupFlags));
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    if (paperBox && paperBox->currentIndex() >= 0)
        if (const QPageSize shown = paperShown(paperBox->currentIndex());
            shown.isValid() && !shown.isEquivalentTo(printer.pageLayout().pageSize()))
            printer.setPageSize(shown);
    mWork.ReadPrinter(printer, true);
    if (margins.Found())
        mWork.Margin = marginsOf(margins.Shown(), mWork.PageSetupFlags);
    return IDOK;
}

bool TPageSetupDialog::Accept()
{
    if (mWork.PageSetupFlags & PSD_MINMARGINS)
    {
        TRect &margin = mWork.Margin;
        const TRect &minimum = mWork.MinMargin;
        margin = TRect(std::max(margin.left, minimum.left), std::max(margin.top, minimum.top),
                       std::max(margin.right, minimum.right), std::max(margin.bottom, minimum.bottom));
    }
    mWork.Error = 0;
    mData = mWork;
    return true;
}
