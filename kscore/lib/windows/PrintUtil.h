#pragma once
// Printer measures shared by the core's printouts: the margins that a printer cannot print on, the
// printable page in printer pixels, sizes in hundredths of a millimetre in printer pixels, and the
// default printer's context.

#include "platform/owl/Geometry.h"
#include "platform/owl/TPrintDC.h"

#include <memory>
#include <string>

namespace OWLUtil {

// Units of GetPrintMargins.
enum PrintMarginUnits
{
    kHundredthsOfMillimetre = 0,
    kThousandthsOfInch = 1,
    kPrinterPixels = 2,
};

// The unprintable margins (left, top, right, bottom) of the printer: the printable area's offset on the
// paper, and the paper beyond it on the right and at the bottom, in printer pixels or converted with the
// printer's dots per inch (integer arithmetic). Without a context every margin is 1 pixel of a
// 1000-dots-per-inch printer.
TRect GetPrintMargins(int units, const TPrintDC *dc);
// The printable area in printer pixels (HORZRES x VERTRES).
TSize GetPageSizePixels(const TPrintDC &dc);
// A size in hundredths of a millimetre as printer pixels of the printable area; 0 on a printer that
// reports no size.
TSize HiMetricToDevice(const TSize &himetric, const TPrintDC &dc);
// The default printer's context: the printer that the "device" entry ("name,driver,port") of the
// "windows" section in the user's profile file names, else the system's default printer (a CUPS
// queue, or a PDF file where there is none). The profile file is the user's own unless given.
std::unique_ptr<TPrintDC> GetDefaultPrinterDC(const std::string &profileFile = {});

} // namespace OWLUtil
