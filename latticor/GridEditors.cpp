/*
 * Implements the editors that stand over a cell while it is edited. TransferData(false) loads the
 * cell value into the control and TransferData(true) stores it back; a value of an unexpected type
 * is left alone. Each editor offers a key to the pane's alias first and falls back to the
 * control's default handling when the alias does not take it. Either a key or a loss of focus can
 * end the edit and delete the editor, so the handlers touch no member after that.
 */
#include "latticor/GridEditors.h"

#include "latticor/CellData.h"
#include "latticor/ControlAlias.h"
#include "latticor/GridDrawing.h"
#include "latticor/NumberText.h"
#include "platform/owl/TPaintDC.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace NKGrid {

namespace {

// The leading decimal integer of the text, 0 when there is none, kept within a 32-bit int.
int LeadingInteger(const std::string &text)
{
    // Parsing stops at the first character that does not fit, so "12abc" gives 12. The clamp
    // matters where long is wider than int, as the cast alone would drop the upper bits.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// The leading number of the text with either decimal mark, 0 when there is none, at least 0.
double LeadingNumber(std::string text)
{
    // Makes "1,5" and "1.5" the same text before parsing.
    std::replace(text.begin(), text.end(), ',', '.');
    const double value = LeadingDouble(text);
    // The test is also false for a NaN, which thus becomes 0, and the minimum turns infinity into
    // the largest finite double.
    return value > 0 ? std::min(value, std::numeric_limits<double>::max()) : 0.0;
}

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(GridEditBase, TEdit)
    EV_WM_KEYDOWN,
    EV_WM_CHAR,
    EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;
// clang-format on

GridEditBase::GridEditBase(TWindow *parent, CellData &value)
    : TEdit(parent, kEditorId, {}, 0, 0, 0, 0, kEditorTextLimit), mValue(value)
{
    // Cleared in the constructor because the style is read when the window is created.
    Attr.Style &= ~WS_BORDER;
}

void GridEditBase::SetupWindow()
{
    TEdit::SetupWindow();
    // Made after the base setup, when the edit has its window.
    mInput = std::make_unique<InputForwarding>(*this);
}

void GridEditBase::EvKeyDown(UINT key, UINT, UINT)
{
    const AliasKey taken = AliasKeyDown(key);
    // The pane may already have deleted this object, so return without touching it.
    if (taken == AliasKey::EditorGone)
        return;
    // Needed for a key the alias took as well: when the move was refused the editor stays, and the
    // key must not go on to the pane.
    KeepEvent();
    if (taken == AliasKey::NotTaken)
        DefaultProcessing();
}

void GridEditBase::EvChar(UINT character, UINT, UINT)
{
    if (!ControlAlias::SwallowsChar(character))
        DefaultProcessing();
}

void GridEditBase::EvKillFocus(HWND next)
{
    // The edit does its own focus handling first, because the alias call may end the edit and
    // delete this object.
    DefaultProcessing();
    AliasFocusLost(next);
}

ORX::String GridEditBase::EditText() const
{
    // The limit is applied to the narrowed text, whatever length the control returned.
    std::string text = GetText().narrow();
    if (text.size() > static_cast<size_t>(kEditorTextLimit))
        text.resize(kEditorTextLimit);
    return text;
}

void GridEditCtrl::TransferData(bool store)
{
    if (store)
        mValue.SetString(EditText());
    else
        SetText(mValue.GetString());
}

void GridIntCtrl::TransferData(bool store)
{
    auto *number = dynamic_cast<CellUint32Data *>(&mValue);
    if (!number)
        return;
    // A negative entry is stored as its 32-bit pattern: "-1" becomes 4294967295.
    if (store)
        number->SetValue(static_cast<std::uint32_t>(LeadingInteger(EditText().narrow())));
    else
        SetText(number->GetString());
}

void GridDoubleEdit::TransferData(bool store)
{
    auto *number = dynamic_cast<CellDoubleData *>(&mValue);
    if (!number)
        return;
    if (store)
        number->SetValue(LeadingNumber(EditText().narrow()));
    else
        SetText(number->GetString());
}

// clang-format off
DEFINE_RESPONSE_TABLE1(CheckBoxControl, TWindow)
    EV_WM_PAINT,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_KEYDOWN,
    EV_WM_KILLFOCUS,
    EV_WM_CAPTURECHANGED,
END_RESPONSE_TABLE;
// clang-format on

CheckBoxControl::CheckBoxControl(TWindow *parent, CellData &value) : TWindow(parent), mValue(value)
{
    Attr.Id = kEditorId;
}

void CheckBoxControl::TransferData(bool store)
{
    auto *flag = dynamic_cast<CellBoolData *>(&mValue);
    if (!flag)
        return;
    if (store)
        flag->SetValue(mTicked);
    else
        mTicked = flag->GetValue();
    // Reached after loading and storing alike, so a click repaints its new tick through the same
    // call.
    Invalidate();
}

void CheckBoxControl::EvPaint()
{
    TPaintDC dc(*this);
    const TRect rect = GetClientRect();
    dc.FillRect(rect, TBrush(TColor::White));
    DrawFlatCheckBox(dc, rect, mTicked);
}

void CheckBoxControl::EvLButtonDown(UINT, const TPoint &)
{
    mHolding = true;
    // Forgets a loss left over from an earlier press whose release never arrived here.
    mPressLost = false;
    // With the capture the release comes here even when the mouse has left the box.
    SetCapture(GetHandle());
}

void CheckBoxControl::EvLButtonUp(UINT, const TPoint &)
{
    // Reads the flag and clears it in one step, so a lost press cancels one release and not the
    // next.
    const bool lost = std::exchange(mPressLost, false);
    // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once;
    // EvCaptureChanged would otherwise take this normal release for a lost press.
    mHolding = false;
    if (GetCapture() == GetHandle())
        ReleaseCapture();
    if (lost)
        return;
    mTicked = !mTicked;
    TransferData(true);
}

void CheckBoxControl::EvCaptureChanged(HWND next)
{
    // The exchange sets the loss just when a press was held, and a capture passing to this same
    // window is no loss.
    if (next != GetHandle() && std::exchange(mHolding, false))
        mPressLost = true;
}

void CheckBoxControl::EvKeyDown(UINT key, UINT, UINT)
{
    const AliasKey taken = AliasKeyDown(key);
    if (taken == AliasKey::EditorGone)
        return;
    // Reached just when the editor still exists, with the key taken or not.
    KeepEvent();
    if (taken == AliasKey::NotTaken)
        DefaultProcessing();
}

void CheckBoxControl::EvKillFocus(HWND next)
{
    DefaultProcessing();
    AliasFocusLost(next);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(GridButtonControl, TButton)
    EV_WM_KEYDOWN,
    EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;
// clang-format on

GridButtonControl::GridButtonControl(TWindow *parent, CellData &value)
    : TButton(parent, kEditorId, {}, 0, 0, 0, 0), mValue(value)
{
}

void GridButtonControl::SetupWindow()
{
    TButton::SetupWindow();
    // The button is a system control as well, so its keys and focus need the same forwarding as
    // the edit's.
    mInput = std::make_unique<InputForwarding>(*this);
}

void GridButtonControl::TransferData(bool store)
{
    if (!store)
        SetText(mValue.GetString());
}

void GridButtonControl::EvKeyDown(UINT key, UINT, UINT)
{
    const AliasKey taken = AliasKeyDown(key);
    if (taken == AliasKey::EditorGone)
        return;
    KeepEvent();
    if (taken == AliasKey::NotTaken)
        DefaultProcessing();
}

void GridButtonControl::EvKillFocus(HWND next)
{
    // The default handling needs the live button, so it comes before the call that may delete it.
    DefaultProcessing();
    AliasFocusLost(next);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(StringComboBox, TComboBox)
    EV_WM_KEYDOWN,
    EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;
// clang-format on

StringComboBox::StringComboBox(TWindow *parent, CellData &value, const std::vector<ORX::String> &texts)
    : TComboBox(parent, kEditorId, 0, 0, 0, 0, CBS_DROPDOWNLIST), mValue(value), mTexts(texts)
{
}

void StringComboBox::SetupWindow()
{
    TComboBox::SetupWindow();
    mInput = std::make_unique<InputForwarding>(*this);
    // Added in index order, because the selected index is what gets stored as the value.
    for (const ORX::String &text : mTexts)
        AddString(text);
}

void StringComboBox::TransferData(bool store)
{
    auto *index = dynamic_cast<CellUint32Data *>(&mValue);
    if (!index)
        return;
    if (store)
    {
        // Without a selection the index is negative and the old value stays; the cast would turn
        // -1 into 4294967295.
        if (GetSelIndex() >= 0)
            index->SetValue(static_cast<std::uint32_t>(GetSelIndex()));
    }
    else
        SetSelIndex(static_cast<int>(index->GetValue()));
}

void StringComboBox::EvKeyDown(UINT key, UINT, UINT)
{
    const AliasKey taken = AliasKeyDown(key);
    // Nothing below may run once the edit has ended, since KeepEvent and the default handling both
    // use this object.
    if (taken == AliasKey::EditorGone)
        return;
    KeepEvent();
    if (taken == AliasKey::NotTaken)
        DefaultProcessing();
}

void StringComboBox::EvKillFocus(HWND next)
{
    // The list box part finishes with the focus change before the alias may end the edit.
    DefaultProcessing();
    AliasFocusLost(next);
}

} // namespace NKGrid
