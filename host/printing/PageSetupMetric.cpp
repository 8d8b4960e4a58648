/*
 * Brings the print dialog's page setup to hundredths of a millimetre. The overload for the
 * printer's data gathers four fields into a PrintDialogPageSetup and calls the other one, so the
 * unit flag is tested in a single place; points and rectangles are converted coordinate by
 * coordinate through InchToMetric.
 */
#include "host/printing/PageSetupMetric.h"

#include <cstdint>
#include <limits>

namespace {

// One inch is 25.4 mm, so a thousandth of an inch is 2.54 hundredths of a millimetre; the product
// is taken in 64 bits as v × 254, in ten-thousandths of a millimetre, and rounded to hundredths.
LONG InchToMetric(LONG thousandthsOfInch)
{
    const std::int64_t scaled = std::int64_t{thousandthsOfInch} * 254;
    // Integer division cuts towards zero, so half the divisor is added on the value's own side of
    // zero: 25 gives 6350, then 6400 / 100 = 64, and -25 gives -64.
    const std::int64_t rounded = (scaled >= 0 ? scaled + 50 : scaled - 50) / 100;
    // The result is about two and a half times the input, so a large LONG can leave the range and
    // is held at its end before the cast.
    if (rounded > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    if (rounded < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(rounded);
}

} // namespace

POINT InchPointToMetric(POINT thousandthsOfInch)
{
    return POINT{InchToMetric(thousandthsOfInch.x), InchToMetric(thousandthsOfInch.y)};
}

RECT InchRectToMetric(const RECT &thousandthsOfInch)
{
    return RECT{InchToMetric(thousandthsOfInch.left), InchToMetric(thousandthsOfInch.top),
                InchToMetric(thousandthsOfInch.right), InchToMetric(thousandthsOfInch.bottom)};
}

void CopyPageSetupMetric(const PrintDialogPageSetup &data, PageSetupMetric &metric)
{
    if (data.pageSetupFlags & PSD_INTHOUSANDTHSOFINCHES)
    {
        metric.paperSize = InchPointToMetric(data.paperSize);
        metric.minMargins = InchRectToMetric(data.minMargins);
        metric.margins = InchRectToMetric(data.margins);
        return;
    }
    metric.paperSize = data.paperSize;
    metric.minMargins = data.minMargins;
    metric.margins = data.margins;
}

void CopyPageSetupMetric(const TPrintDialog::TData &data, PageSetupMetric &metric)
{
    PrintDialogPageSetup setup;
    setup.pageSetupFlags = data.PageSetupFlags;
    setup.paperSize = data.PaperSize;
    setup.minMargins = data.MinMargin;
    setup.margins = data.Margin;
    CopyPageSetupMetric(setup, metric);
}
