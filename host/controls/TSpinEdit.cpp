/*
 * Steps, formats and checks the value of an edit that has arrow buttons beside it. The edit's text
 * is the real state: UpdateArrows reads it back into value and enables the arrows to match, so it
 * has to run after each change of the text. Up and Down go through ChooseStep to Increment or
 * Decrement, which read the text, work out the new value or item and show it with SetValue or
 * SelectItem; these update the arrows and can notify the parent. Losing the focus goes through
 * CompleteText, and the menu through TrackMenu, to the same two setters.
 */
#include "host/controls/TSpinEdit.h"

#include "host/controls/TSpinner.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TWindowGuard.h"
#include "platform/owl/VirtualKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {
// The length of the number part of a ".N" format: the point and its digits.
size_t numberPartLength(const std::string &format)
{
    if (format.empty() || format[0] != '.')
        return 0;
    // The suffix starts at the first character that is no digit: ".2 dB" gives 2, the point and
    // one digit.
    size_t end = 1;
    while (end < format.size() && format[end] >= '0' && format[end] <= '9')
        ++end;
    return end;
}

// The number the text begins with, read as the C library reads it ("C" locale, either decimal mark);
// 0 when it begins with none.
double leadingNumber(std::string text)
{
    // Both marks are read alike: "1,5" becomes "1.5" and gives 1.5.
    std::replace(text.begin(), text.end(), ',', '.');
    size_t at = text.find_first_not_of(" \t\n\r\f\v");
    if (at == std::string::npos)
        return 0.0;
    // from_chars takes neither leading blanks nor a plus sign, so both are passed over by hand
    // before it is called.
    bool negative = false;
    if (text[at] == '+' || text[at] == '-')
        negative = text[at++] == '-';
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc())
        return 0.0;
    return negative ? -value : value;
}
} // namespace

void TSpinAttr::SetRange(double newMinimum, double newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    value = newMinimum;
}

void TSpinAttr::SetFormat(const char *spec)
{
    format = spec ? spec : "";
    decimals = 0;
    step = 1.0;
    if (!format.empty() && format[0] == '.')
    {
        // atoi stops at the suffix: ".2 dB" gives 2 decimals, a step of about 0.01 (rounded to
        // float precision) and a big step of about 0.05.
        decimals = std::atoi(format.c_str() + 1);
        step = static_cast<float>(1.0 / std::pow(10.0, decimals));
    }
    bigStep = 5 * step;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TSpinEdit, TEdit)
    EV_WM_KEYDOWN,
    EV_WM_KEYUP,
    EV_WM_CHAR,
    EV_WM_KILLFOCUS,
    EV_WM_RBUTTONDOWN,
    EV_WM_VSCROLL,
    EV_WM_SHOWWINDOW,
END_RESPONSE_TABLE;
// clang-format on

TSpinEdit::TSpinEdit(TWindow *parent, int id, int textLimit, TModule *module)
    : TEdit(parent, id), mSpinner(new TSpinner(parent, this)), mTextLimit(textLimit),
      mKeyDown([](UINT key) { return GetKeyState(static_cast<int>(key)) < 0; })
{
    if (module)
        SetModule(module);
}

void TSpinEdit::SetupWindow()
{
    TEdit::SetupWindow();
    mInput = std::make_unique<InputForwarding>(*this);
    if (mTextLimit > 0)
        LimitText(mTextLimit);
}

std::string TSpinEdit::Suffix() const
{
    return format.substr(numberPartLength(format));
}

std::string TSpinEdit::GetPrintfFormat() const
{
    size_t number = numberPartLength(format);
    std::string printf = "%";
    // ".2 dB" becomes "%.2f dB", and a bare suffix " Hz" becomes "%ld Hz".
    printf += number ? format.substr(0, number) + "f" : std::string("ld");
    return printf + format.substr(number);
}

double TSpinEdit::ChooseStep(bool control, bool shift) const
{
    // Shift alone leaves the plain step. The range edit cuts the result at its end: with a range
    // of 10 to 100 and 20 shown, the step of 100 leads to 120 and so to 100.
    if (control && shift)
        return maximum;
    return control ? bigStep : GetStep();
}

void TSpinEdit::Enable(bool enable)
{
    EnableWindow(enable);
    mSpinner->EnableWindow(enable);
    // Comes last because UpdateArrows asks whether the edit is enabled, and then sets each arrow
    // by the value.
    UpdateArrows();
}

void TSpinEdit::NotifyStep()
{
    if (TWindow *parent = GetParent())
        parent->SendMessage(WM_VSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(GetHandle()));
}

void TSpinEdit::NotifyChange()
{
    if (TWindow *parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetId(), EN_CHANGE),
                            reinterpret_cast<LPARAM>(GetHandle()));
}

// A menu taller than the screen scrolls, so it needs no column breaks.
int TSpinEdit::TrackMenu(const std::vector<ORX::String> &labels, int checked, const TPoint &screenPoint)
{
    TPopupMenu menu;
    for (size_t i = 0; i < labels.size(); ++i)
        menu.AppendMenu(MF_STRING | (static_cast<int>(i) == checked ? MF_CHECKED : 0),
                        kMenuFirstId + static_cast<UINT>(i), labels[i]);
    // The labels may be the control's own, and the control may be closed (and deleted) from elsewhere while
    // the menu is open: nothing chosen is answered before they are read.
    const TWindowGuard alive(*this);
    UINT chosen =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint, GetHandle()));
    // TPM_RETURNCMD brings the choice back as the result, 0 when the menu is dismissed. The guard
    // is tested before labels is touched, since the labels may have gone with the control.
    if (chosen == 0 || !alive || chosen < kMenuFirstId || chosen >= kMenuFirstId + labels.size())
        return -1;
    return static_cast<int>(chosen - kMenuFirstId);
}

void TSpinEdit::EvKeyDown(UINT key, UINT, UINT)
{
    // The two arrow keys end here without default processing, so the edit does not also move its
    // caret.
    if (key == VK_UP || key == VK_DOWN)
    {
        double by = ChooseStep(mKeyDown(VK_CONTROL), mKeyDown(VK_SHIFT));
        if (key == VK_UP)
            Increment(by);
        else
            Decrement(by);
        return;
    }
    // The edit handles the key first, so that UpdateArrows reads the text as a key such as Delete
    // has left it.
    DefaultProcessing();
    UpdateArrows();
}

void TSpinEdit::EvKeyUp(UINT, UINT, UINT)
{
    DefaultProcessing();
    UpdateArrows();
}

void TSpinEdit::EvChar(UINT, UINT, UINT)
{
    DefaultProcessing();
    UpdateArrows();
}

void TSpinEdit::EvKillFocus(HWND)
{
    // Completing comes before the default processing, in which the edit sends EN_KILLFOCUS, so the
    // parent then finds the finished text.
    if (completeOnFocusLoss)
        CompleteText();
    DefaultProcessing();
}

void TSpinEdit::EvRButtonDown(UINT, const TPoint &point)
{
    if (menuOnRightButton)
        ShowMenu(ClientToScreen(GetHandle(), point));
    else
        DefaultProcessing();
}

void TSpinEdit::EvShowWindow(bool show, UINT)
{
    DefaultProcessing();
    // The spinner is made with the edit's parent, not inside the edit, so it has to be shown and
    // hidden along with it.
    mSpinner->Show(show ? SW_SHOW : SW_HIDE);
}

TRangeSpinEdit::TRangeSpinEdit(TWindow *parent, int id, int textLimit, TModule *module)
    : TSpinEdit(parent, id, textLimit, module)
{
}

void TRangeSpinEdit::SetupWindow()
{
    TSpinEdit::SetupWindow();
    SetValue(value, false, false);
}

ORX::String TRangeSpinEdit::FormatValue(double v) const
{
    char number[64];
    char *end;
    // With ".2 dB" 2.5 gives "2.50 dB"; without a number part 2.7 gives "2" and the suffix.
    if (numberPartLength(format))
        end = std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, decimals).ptr;
    else
        end = std::to_chars(number, number + sizeof number, static_cast<long>(std::trunc(v))).ptr;
    std::string text = std::string(number, end) + Suffix();
    if (text.size() > 31)
        text.resize(31);
    return ORX::String(text);
}

double TRangeSpinEdit::GetValue(bool *valid) const
{
    std::string text = GetText().narrow();
    // Only nine characters count: "1234567.89" is read as 1234567.8. A text without a number reads
    // as 0, which is valid when the range holds 0.
    double v = leadingNumber(text.substr(0, 9));
    if (valid)
        *valid = v >= minimum && v <= maximum;
    return v;
}

void TRangeSpinEdit::SetValue(double newValue, bool selectAll, bool notify)
{
    // Nothing is clamped here; callers bring the value into range. UpdateArrows then sets value
    // from the shown text, so 0.126 with two decimals is kept as 0.13, and the parent is told only
    // after that.
    SetText(FormatValue(newValue));
    if (selectAll)
        SetSelection(0, -1);
    UpdateArrows();
    if (notify)
        NotifyChange();
}

void TRangeSpinEdit::StepAtEnd(double wrapTo)
{
    if (wrap)
    {
        SetValue(wrapTo, true, true);
        NotifyStep();
    }
    else
    {
        UpdateArrows();
    }
}

void TRangeSpinEdit::Increment(double by)
{
    double v = GetValue();
    if ((by > 0 && v >= maximum) || (by < 0 && v <= minimum) || by == 0)
        return StepAtEnd(minimum);
    // The last step may be shorter: from 98 in a range up to 100, a step of 5 stops at 100, and
    // only the next one reaches StepAtEnd.
    v = by > 0 ? std::min(v + by, maximum) : std::max(v + by, minimum);
    SetValue(v, true, true);
    NotifyStep();
}

void TRangeSpinEdit::Decrement(double by)
{
    double v = GetValue();
    if ((by > 0 && v <= minimum) || (by < 0 && v >= maximum) || by == 0)
        return StepAtEnd(maximum);
    v = by > 0 ? std::max(v - by, minimum) : std::min(v - by, maximum);
    SetValue(v, true, true);
    NotifyStep();
}

void TRangeSpinEdit::UpdateArrows()
{
    double v = GetValue();
    value = v;
    // With a negative step the up arrow lowers the value, so the ends that stop the two arrows
    // change places.
    bool upActs = step > 0 ? v < maximum : v > minimum;
    bool downActs = step > 0 ? v > minimum : v < maximum;
    bool enabled = IsCreated() && IsWindowEnabled();
    GetSpinner()->SetButtonEnabled(kUp, enabled && (upActs || wrap));
    GetSpinner()->SetButtonEnabled(kDown, enabled && (downActs || wrap));
}

void TRangeSpinEdit::CompleteText()
{
    // The text is rewritten and EN_CHANGE sent even when the number was in range: "7" with one
    // decimal becomes "7.0", and 150 in a range up to 100 becomes 100.
    SetValue(std::clamp(GetValue(), minimum, maximum), true, true);
}

void TRangeSpinEdit::ShowMenu(const TPoint &screenPoint)
{
    std::vector<ORX::String> labels;
    int checked = -1;
    // A step of zero or less would never reach the end, so the menu then gets no entries.
    if (step > 0)
        for (double x = minimum; x < maximum + step; x += step)
        {
            // The entry less than half a step from the value is checked: with a step of 1, 2.3
            // checks 2, while 2.5 checks none.
            if (value - step / 2 < x && x < value + step / 2)
                checked = static_cast<int>(labels.size());
            labels.push_back(FormatValue(x));
        }
    int chosen = TrackMenu(labels, checked, screenPoint);
    // A negative answer also covers a control deleted while the menu was open, so no member may be
    // used before this return.
    if (chosen < 0)
        return;
    double v = minimum + chosen * step;
    if (v >= minimum && v <= maximum)
        SetValue(v, true, true);
}

void TRangeSpinEdit::Transfer(TTransferDirection direction)
{
    TransferValue(
        direction, mTransfer, [this] { return GetValue(); }, [this](double v) { SetValue(v, true, true); });
}

TListSpinEdit::TListSpinEdit(TWindow *parent, int id, int textLimit, TModule *module)
    : TSpinEdit(parent, id, textLimit, module)
{
    menuOnRightButton = true;
}

void TListSpinEdit::SetupWindow()
{
    TSpinEdit::SetupWindow();
    // Here value is an item index; -1 or another index outside the list leaves the text alone.
    SelectItem(static_cast<int>(std::trunc(value)), false, false);
}

int TListSpinEdit::FindText(bool *found) const
{
    ORX::String text = GetText().Left(99).ToUpper();
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].ToUpper() == text)
        {
            if (found)
                *found = true;
            return static_cast<int>(i);
        }
    if (found)
        *found = false;
    // The item count is no usable index; callers must test found or the bounds first.
    return static_cast<int>(mItems.size());
}

void TListSpinEdit::SelectItem(int index, bool selectAll, bool notify)
{
    if (index >= 0 && index < static_cast<int>(mItems.size()))
    {
        SetText(mItems[index]);
        if (selectAll)
            SetSelection(0, -1);
        if (notify)
            NotifyChange();
    }
    UpdateArrows();
}

void TListSpinEdit::Increment(double by)
{
    int i = FindText(nullptr);
    // For a text that is no item the index is the count, so with five items a step of 1 selects
    // index 4, the last. A large step stops at the first item: 3 less 5 gives 0.
    if (i > 0)
        SelectItem(std::max(0, static_cast<int>(std::trunc(i - by))), true, true);
    else
        UpdateArrows();
}

void TListSpinEdit::Decrement(double by)
{
    int i = FindText(nullptr);
    int count = static_cast<int>(mItems.size());
    // An unknown text, whose index is the count, fails this test, as does an empty list; neither
    // moves.
    if (i < count - 1)
        SelectItem(std::min(static_cast<int>(std::trunc(i + by)), count - 1), true, true);
    else
        UpdateArrows();
}

void TListSpinEdit::UpdateArrows()
{
    bool found = false;
    int i = FindText(&found);
    // An unknown text gives -1 and disables both arrows until it matches an item again.
    value = found ? i : -1;
    bool enabled = IsCreated() && IsWindowEnabled() && found;
    GetSpinner()->SetButtonEnabled(kUp, enabled && i > 0);
    GetSpinner()->SetButtonEnabled(kDown, enabled && i + 1 < static_cast<int>(mItems.size()));
}

void TListSpinEdit::CompleteText()
{
    bool found = false;
    FindText(&found);
    ORX::String typed = GetText().ToUpper();
    if (found || typed.empty())
        return;
    // The first item in list order wins: "st" with "Start" before "Stop" gives "Start". Without a
    // match the typed text stays.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].ToUpper().Left(typed.length()) == typed)
            return SelectItem(static_cast<int>(i), true, true);
}

void TListSpinEdit::ShowMenu(const TPoint &screenPoint)
{
    bool found = false;
    int current = FindText(&found);
    int chosen = TrackMenu(mItems, found ? current : -1, screenPoint);
    if (chosen >= 0)
        SelectItem(chosen, true, true);
}
