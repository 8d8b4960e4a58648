/*
 * Turns the capabilities a printer context reports into margins, page sizes and scaled sizes, and
 * makes the context of the default printer. The measuring functions only read the context they are
 * given. GetDefaultPrinterDC looks in the profile file first and uses the system's printer setup
 * when no device is named there.
 */
#include "kscore/lib/windows/PrintUtil.h"

#include "platform/Profile.h"
#include "platform/owl/TPrinter.h"

#include <array>

namespace OWLUtil {
namespace {
// At most this many characters of the profile's device entry are read.
constexpr DWORD kDeviceEntryLength = 255;

int convert(int pixels, int factor, int dotsPerInch)
{
    // Multiplying before dividing keeps the precision: 300 pixels at 600 dots per inch with factor
    // 2540 give 1270. The fraction is cut off.
    return dotsPerInch > 0 ? pixels * factor / dotsPerInch : 0;
}
} // namespace

TRect GetPrintMargins(int units, const TPrintDC *dc)
{
    // These defaults stand when there is no context: one pixel at 1000 dots per inch converts to 1
    // thousandth of an inch, or to 2 hundredths of a millimetre after truncation.
    TRect margins(1, 1, 1, 1);
    int dpiX = 1000;
    int dpiY = 1000;
    if (dc)
    {
        const int offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX);
        const int offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY);
        // The far margins are what remains of the paper: width 5100, offset 150 and printable
        // width 4800 leave 150 on the right.
        margins =
            TRect(offsetX, offsetY, dc->GetDeviceCaps(PHYSICALWIDTH) - offsetX - dc->GetDeviceCaps(HORZRES),
                  dc->GetDeviceCaps(PHYSICALHEIGHT) - offsetY - dc->GetDeviceCaps(VERTRES));
        dpiX = dc->GetDeviceCaps(LOGPIXELSX);
        dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    }
    if (units == kPrinterPixels)
        return margins;
    // Any other unit value is treated as hundredths of a millimetre.
    const int factor = units == kThousandthsOfInch ? 1000 : 2540;
    return TRect(convert(margins.left, factor, dpiX), convert(margins.top, factor, dpiY),
                 convert(margins.right, factor, dpiX), convert(margins.bottom, factor, dpiY));
}

TSize GetPageSizePixels(const TPrintDC &dc)
{
    return TSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
}

TSize HiMetricToDevice(const TSize &himetric, const TPrintDC &dc)
{
    const int widthMm = dc.GetDeviceCaps(HORZSIZE);
    const int heightMm = dc.GetDeviceCaps(VERTSIZE);
    // 64-bit products: a page of printer pixels times hundredths of a millimetre passes 32 bits.
    const auto scale = [](int value, int pixels, int millimetres) {
        return millimetres > 0
                   ? static_cast<int>(std::int64_t{value} * pixels / (std::int64_t{millimetres} * 100))
                   : 0;
    };
    return TSize(scale(himetric.cx, dc.GetDeviceCaps(HORZRES), widthMm),
                 scale(himetric.cy, dc.GetDeviceCaps(VERTRES), heightMm));
}

std::unique_ptr<TPrintDC> GetDefaultPrinterDC(const std::string &profileFile)
{
    const std::string file = profileFile.empty() ? UserProfileFile() : profileFile;
    std::array<char, kDeviceEntryLength + 1> entry{};
    if (!file.empty())
        GetPrivateProfileStringA("windows", "device", "", entry.data(), static_cast<DWORD>(entry.size()),
                                 file.c_str());
    const std::string device(entry.data());
    // Without a profile file the buffer stays zeroed, so this case covers that too.
    if (device.empty())
        return std::make_unique<TPrintDC>(TPrinter().GetSetup());
    // "name,driver,port": the context is made from the driver and the printer's name alone.
    const std::size_t firstComma = device.find(',');
    const std::string name = device.substr(0, firstComma);
    std::string driver;
    // "Laser,winspool,LPT1:" gives "winspool". With no second comma the count is huge and substr
    // stops at the end of the text, so the driver is all that follows the first comma.
    if (firstComma != std::string::npos)
        driver = device.substr(firstComma + 1, device.find(',', firstComma + 1) - firstComma - 1);
    TPrintDialog::TData data;
    data.SetDevNames(ORX::String(driver), ORX::String(name), ORX::String());
    return std::make_unique<TPrintDC>(data);
}

} // namespace OWLUtil
