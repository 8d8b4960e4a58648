#pragma once
// The page setup as the printing code reads it: paper size and margins always in hundredths of a
// millimetre, whichever unit the page-setup dialog reported them in.

#include "platform/Types.h"

// Page-setup flag of the print-dialog data: its measurements are in thousandths of an inch (without
// it they are in hundredths of a millimetre).
inline constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;

// The part of the printer's print-dialog data that holds the page setup.
struct PrintDialogPageSetup
{
    DWORD pageSetupFlags = 0;
    POINT paperSize;
    RECT minMargins;
    RECT margins;
};

// Ten 32-bit values in this order, each in hundredths of a millimetre: paper width and height; the
// minimum margins left, top, right, bottom; the margins left, top, right, bottom. Printouts receive
// it by address, so the layout is fixed.
struct PageSetupMetric
{
    POINT paperSize;
    RECT minMargins;
    RECT margins;
};
static_assert(sizeof(PageSetupMetric) == 10 * sizeof(LONG), "ten 32-bit values, no padding");

// A point in thousandths of an inch, in hundredths of a millimetre: each coordinate is multiplied by
// 2.54 and rounded to the nearest unit (halves away from zero); a result beyond the 32-bit range
// stops at its end.
POINT InchPointToMetric(POINT thousandthsOfInch);
// Each of left, top, right and bottom converted as InchPointToMetric converts a coordinate.
RECT InchRectToMetric(const RECT &thousandthsOfInch);

// The paper size, minimum margins and margins of the print-dialog data in hundredths of a millimetre:
// converted when the data is in thousandths of an inch, copied as they stand otherwise.
void CopyPageSetupMetric(const PrintDialogPageSetup &data, PageSetupMetric &metric);
