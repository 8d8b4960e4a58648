#pragma once
// The page setup as the printing code reads it: paper size and margins always in hundredths of a
// millimetre, whichever unit the page-setup dialog reported them in.

#include "platform/Types.h"
#include "platform/owl/TPrintDialog.h"
#include "zaf/interfaces/IZAFPrintout.h"

// The part of the printer's print-dialog data that holds the page setup.
struct PrintDialogPageSetup
{
    DWORD pageSetupFlags = 0;
    POINT paperSize;
    RECT minMargins;
    RECT margins;
};

// A point in thousandths of an inch, in hundredths of a millimetre: each coordinate is multiplied by
// 2.54 and rounded to the nearest unit (halves away from zero); a result beyond the 32-bit range
// stops at its end.
POINT InchPointToMetric(POINT thousandthsOfInch);
// Each of left, top, right and bottom converted as InchPointToMetric converts a coordinate.
RECT InchRectToMetric(const RECT &thousandthsOfInch);

// The paper size, minimum margins and margins of the print-dialog data in hundredths of a millimetre:
// converted when the data is in thousandths of an inch, copied as they stand otherwise.
void CopyPageSetupMetric(const PrintDialogPageSetup &data, PageSetupMetric &metric);
// The same from a printer's print-dialog data.
void CopyPageSetupMetric(const TPrintDialog::TData &data, PageSetupMetric &metric);
