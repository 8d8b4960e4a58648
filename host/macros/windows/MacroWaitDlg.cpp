/*
 * Edits a wait step in one of three modes: a duration, a time of day, or the next round interval.
 * ModeChanged shows the controls that fit the mode and sets the limit of the hours field; it runs
 * once at the end of SetupWindow and then on each change of the mode list. IntervalChanged only
 * renews the example line. CmOk turns whichever controls apply into one number of seconds in the
 * caller's record, which stays untouched unless the dialog really ends with OK.
 */
#include "host/macros/windows/MacroWaitDlg.h"

#include "host/controls/TSpinEdit.h"
#include "host/controls/TSpinner.h"
#include "host/macros/windows/TwoStateCheckBox.h"
#include "platform/owl/TStatic.h"

#include <cmath>

namespace {
using namespace MacroWaitDlgId;

// The interval list stands where the time fields stand; only one of them shows at a time.
// clang-format off
const DialogItem kWaitItems[] = {
    {"combobox", Mode, "", 7, 7, 110, 60, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"combobox", Interval, "", 7, 34, 110, 100, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"static", HoursLabel, "Hours", 7, 25, 30, 8, SS_LEFT},
    {"edit", Hours, "", 7, 35, 26, 12, WS_TABSTOP | WS_BORDER},
    {"static", MinutesLabel, "Minutes", 45, 25, 30, 8, SS_LEFT},
    {"edit", Minutes, "", 45, 35, 26, 12, WS_TABSTOP | WS_BORDER},
    {"static", SecondsLabel, "Seconds", 83, 25, 30, 8, SS_LEFT},
    {"edit", Seconds, "", 83, 35, 26, 12, WS_TABSTOP | WS_BORDER},
    {"edit", AmPm, "", 121, 35, 30, 12, WS_TABSTOP | WS_BORDER | ES_READONLY},
    {"static", Example, "", 7, 54, 200, 18, SS_LEFT},
    {"button", ShowDialog, "Show Dialog Box While Playing", 7, 76, 130, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", IDOK, "OK", 105, 92, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 160, 92, 50, 14, WS_TABSTOP},
};
// clang-format on
const DialogResource kWaitDialog{
    "Wait", 0, 0, 217, 113, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kWaitItems};

// The interval enum's values are the table's positions.
static_assert(MacroWaitDlg::Hour + 1 == kMacroWaitIntervals.size());

// 11:00 in the morning: the example's first time.
constexpr double kExampleStart = 11 * 3600;

// Shows or hides a control together with what belongs to it; hiding only the edit would leave its
// arrows standing alone in the dialog.
void showWindow(TWindow *window, bool show)
{
    window->Show(show ? SW_SHOW : SW_HIDE);
    // A spin edit's arrows go and come with it.
    if (auto *spin = dynamic_cast<TSpinEdit *>(window); spin && spin->GetSpinner())
        spin->GetSpinner()->Show(show ? SW_SHOW : SW_HIDE);
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(MacroWaitDlg, TDialog)
    EV_CBN_SELCHANGE(MacroWaitDlgId::Mode, ModeChanged),
    EV_CBN_SELCHANGE(MacroWaitDlgId::Interval, IntervalChanged),
END_RESPONSE_TABLE;
// clang-format on

MacroWaitDlg::MacroWaitDlg(TWindow *parent, MacroWaitData *data, const MacroTimeFormat &format,
                           TModule *module)
    : TDialog(parent, kWaitDialog, module), mData(data), mFormat(format),
      mMode(new TypedComboBox<MacroWaitData::WaitMode>(this, Mode)),
      mInterval(new TypedComboBox<IntervalEnum>(this, Interval)), mHours(new TRangeSpinEdit(this, Hours, 2)),
      mMinutes(new TRangeSpinEdit(this, Minutes, 2)), mSeconds(new TRangeSpinEdit(this, Seconds, 2)),
      mAmPm(new TListSpinEdit(this, AmPm, 0)), mHoursLabel(new TStatic(this, HoursLabel)),
      mMinutesLabel(new TStatic(this, MinutesLabel)), mSecondsLabel(new TStatic(this, SecondsLabel)),
      mExample(new TStatic(this, Example)), mShowDialog(new TwoStateCheckBox(this, ShowDialog))
{
    // The two texts must not be empty: they are the items of the AM/PM field, and CmOk tells
    // afternoon from morning by comparing that field's text with mFormat.pm.
    if (mFormat.am.empty())
        mFormat.am = ORX::String("am");
    if (mFormat.pm.empty())
        mFormat.pm = ORX::String("pm");
    // The upper limit of 12 is only a start; ModeChanged sets it for each mode that uses the
    // field.
    mHours->SetRange(0, 12);
    mMinutes->SetRange(0, 59);
    mSeconds->SetRange(0, 59);
    // Morning is added first, so SetupWindow's SelectItem(0) opens the field on it.
    mAmPm->AddItem(mFormat.am);
    mAmPm->AddItem(mFormat.pm);
}

DWORD MacroWaitDlg::IntervalSeconds(IntervalEnum interval)
{
    // A value past the end of the table gives 0 seconds instead of reading outside it.
    return interval < kMacroWaitIntervals.size() ? kMacroWaitIntervals[interval].seconds : 0;
}

void MacroWaitDlg::SetupWindow()
{
    TDialog::SetupWindow();
    // Made hidden and never shown: what it would change during playback is not settled.
    showWindow(mShowDialog, false);
    mMode->Add(MacroWaitData::WaitFor, ORX::String("Wait For"));
    mMode->Add(MacroWaitData::WaitUntil, ORX::String("Wait Until"));
    mMode->Add(MacroWaitData::WaitUntilNext, ORX::String("Wait Until The Next"));
    mMode->Select(MacroWaitData::WaitFor);
    // Each entry's value is its position in the table, which is how IntervalSeconds finds the
    // length again.
    for (std::size_t i = 0; i < kMacroWaitIntervals.size(); ++i)
        mInterval->Add(static_cast<IntervalEnum>(i), ORX::String(kMacroWaitIntervals[i].name));
    mInterval->Select(Minute);
    mHours->SetText(ORX::String());
    mMinutes->SetText(ORX::String());
    mSeconds->SetValue(1, true, true);
    mAmPm->SelectItem(0, false, false);
    // A selection made by code sends no CBN_SELCHANGE, so the handler is called directly; without
    // it the interval list and the time fields would both show in the same place.
    ModeChanged();
}

void MacroWaitDlg::ModeChanged()
{
    // Wait For stands if the list gives no value; CmOk starts from the same default, so what is
    // shown and what is stored agree.
    MacroWaitData::WaitMode mode = MacroWaitData::WaitFor;
    mMode->GetValue(mode);
    const bool timeFields = mode != MacroWaitData::WaitUntilNext;
    for (TWindow *window : std::initializer_list<TWindow *>{mHours, mMinutes, mSeconds, mHoursLabel,
                                                            mMinutesLabel, mSecondsLabel})
        showWindow(window, timeFields);
    showWindow(mInterval, !timeFields);
    showWindow(mAmPm, mode == MacroWaitData::WaitUntil);
    showWindow(mExample, !timeFields);
    // A duration may have 24 hours, a time of day at most 12 beside its AM/PM field. Only the
    // limit changes here; the number already in the field is not touched.
    if (mode == MacroWaitData::WaitFor)
        mHours->maximum = 24;
    else if (mode == MacroWaitData::WaitUntil)
        mHours->maximum = 12;
    else
        showExample();
}

void MacroWaitDlg::IntervalChanged()
{
    showExample();
}

// Shows three times one interval apart, counted from 11:00. An interval of 60 seconds gives 11:00,
// 11:01 and 11:02, in the caller's time format.
void MacroWaitDlg::showExample()
{
    IntervalEnum interval = Minute;
    mInterval->GetValue(interval);
    const double d = IntervalSeconds(interval);
    const ORX::String text =
        "For Example: " + FormatMacroTime(kExampleStart, MacroTimeKind::TimeOfDay, mFormat) + ", " +
        FormatMacroTime(kExampleStart + d, MacroTimeKind::TimeOfDay, mFormat) + " and " +
        FormatMacroTime(kExampleStart + 2 * d, MacroTimeKind::TimeOfDay, mFormat);
    mExample->SetText(text);
}

// Drops any fraction, toward zero: 2.9 counts as 2.
long MacroWaitDlg::fieldValue(const TRangeSpinEdit &field)
{
    return static_cast<long>(std::trunc(field.GetValue()));
}

void MacroWaitDlg::CmOk()
{
    // The base class goes first because it may keep the dialog open; the result is IDOK only when
    // it has accepted, and until then nothing is written to the record.
    TDialog::CmOk();
    if (GetModalResult() != IDOK)
        return;
    MacroWaitData::WaitMode mode = MacroWaitData::WaitFor;
    mMode->GetValue(mode);
    mData->mode = mode;
    mData->showDialog = mShowDialog->GetCheck() == BST_CHECKED ? 1 : 0;
    mData->secondComponent = 0.0;
    long hours = fieldValue(*mHours);
    const long minutes = fieldValue(*mMinutes);
    const long seconds = fieldValue(*mSeconds);
    // Turns the 12-hour clock into hours since midnight: 3 pm becomes 15, 12 pm stays 12 and 12 am
    // becomes 0. A duration skips this, as its hours are already a plain count.
    if (mode == MacroWaitData::WaitUntil)
    {
        if (mAmPm->GetText() == mFormat.pm)
        {
            if (hours < 12)
                hours += 12;
        }
        else if (hours > 11)
            hours -= 12;
    }
    // This mode stores the interval's length, the others the fields as seconds. A wait for 1 hour,
    // 2 minutes and 3 seconds is (1 * 60 + 2) * 60 + 3 = 3723; a wait until 3:30 pm is 55800
    // seconds after midnight.
    if (mode == MacroWaitData::WaitUntilNext)
    {
        IntervalEnum interval = Minute;
        mInterval->GetValue(interval);
        mData->seconds = IntervalSeconds(interval);
    }
    else
        mData->seconds = static_cast<double>((hours * 60 + minutes) * 60 + seconds);
}

// Answers how the dialog ended; the data holds a new wait only when that is IDOK. The dialog keeps
// the pointer while it runs, so the data must live through the call.
int RunMacroWaitDlg(TWindow *parent, MacroWaitData *data, const MacroTimeFormat &format, TModule *module)
{
    MacroWaitDlg dialog(parent, data, format, module);
    return dialog.Execute();
}
