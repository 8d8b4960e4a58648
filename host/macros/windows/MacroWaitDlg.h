#pragma once
// The dialog of a wait step: wait for a time (hours, minutes, seconds), wait until a time of day (on a
// twelve-hour clock with the regional AM and PM designators), or wait until the next whole interval
// since midnight (a minute up to an hour, with an example of the times it falls on). It opens on
// "Wait For" one second; OK fills the record.

#include "host/macros/MacroWaitClock.h"
#include "host/macros/windows/TypedComboBox.h"
#include "platform/owl/TDialog.h"

class TListSpinEdit;
class TRangeSpinEdit;
class TStatic;
class TwoStateCheckBox;

namespace MacroWaitDlgId {
inline constexpr int Hours = 800;
inline constexpr int Minutes = 801;
inline constexpr int Seconds = 802;
inline constexpr int AmPm = 803;
inline constexpr int HoursLabel = 804;
inline constexpr int SecondsLabel = 805;
inline constexpr int MinutesLabel = 806;
inline constexpr int Example = 807;
inline constexpr int ShowDialog = 808;
inline constexpr int Mode = 809;
inline constexpr int Interval = 810;
} // namespace MacroWaitDlgId

class MacroWaitDlg : public TDialog
{
public:
    enum IntervalEnum : DWORD
    {
        Minute = 0,
        TwoMinutes = 1,
        FiveMinutes = 2,
        TenMinutes = 3,
        QuarterHour = 4,
        TwentyMinutes = 5,
        HalfHour = 6,
        Hour = 7,
    };

    // The format gives the AM and PM designators and the example's time texts.
    MacroWaitDlg(TWindow *parent, MacroWaitData *data, const MacroTimeFormat &format,
                 TModule *module = nullptr);

    void CmOk() override;
    // The seconds of an interval of the table.
    static DWORD IntervalSeconds(IntervalEnum interval);

    DECLARE_RESPONSE_TABLE(MacroWaitDlg);

protected:
    void SetupWindow() override;

private:
    void ModeChanged();
    void IntervalChanged();
    void showExample();
    // The field's number truncated to a whole number; an empty field is 0.
    static long fieldValue(const TRangeSpinEdit &field);

    MacroWaitData *mData;
    MacroTimeFormat mFormat;
    TypedComboBox<MacroWaitData::WaitMode> *mMode;
    TypedComboBox<IntervalEnum> *mInterval;
    TRangeSpinEdit *mHours;
    TRangeSpinEdit *mMinutes;
    TRangeSpinEdit *mSeconds;
    TListSpinEdit *mAmPm;
    TStatic *mHoursLabel;
    TStatic *mMinutesLabel;
    TStatic *mSecondsLabel;
    TStatic *mExample;
    TwoStateCheckBox *mShowDialog;
};

// Constructs the dialog, runs it and destroys it; answers the result (IDOK fills the record).
int RunMacroWaitDlg(TWindow *parent, MacroWaitData *data, const MacroTimeFormat &format,
                    TModule *module = nullptr);
