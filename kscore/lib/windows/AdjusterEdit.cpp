#include "kscore/lib/windows/AdjusterEdit.h"

#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "platform/owl/TValidator.h"
#include "platform/owl/VirtualKeys.h"

#include <algorithm>
#include <cmath>

namespace {
// The commit reads the field as into a buffer of 512 bytes.
constexpr std::size_t kEditCommitLength = 511;

// A text of the field that its floating-point adjuster would hold at a limit, or that is no number.
class AdjusterRangeValidator final : public TValidator
{
public:
    explicit AdjusterRangeValidator(ADJEdit &edit) : mEdit(edit) {}

    bool IsValid(const ORX::String &input) override
    {
        auto *adjuster = dynamic_cast<ADJ::Double *>(mEdit.GetAdjuster());
        // The text as it was shown changes nothing: the empty text of objects that differ included.
        if (!adjuster || input == mEdit.ShownText())
            return true;
        double value = 0;
        if (!adjuster->ReadText(input, value))
            return false;
        // Only the rounding of the text's decimals is forgiven at the limits.
        const auto slack = [](double limit) { return 1e-9 * std::max(1.0, std::fabs(limit)); };
        return value >= adjuster->Minimum() - slack(adjuster->Minimum()) &&
               value <= adjuster->Maximum() + slack(adjuster->Maximum());
    }
    void Error(TWindow *owner) override
    {
        auto *adjuster = dynamic_cast<ADJ::Double *>(mEdit.GetAdjuster());
        if (!adjuster || !owner)
            return;
        owner->MessageBox(ORX::String("Value not in range ") + adjuster->TextOf(adjuster->Minimum()) +
                              " to " + adjuster->TextOf(adjuster->Maximum()) + ".",
                          ORX::String(), MB_OK | MB_ICONEXCLAMATION);
    }

private:
    ADJEdit &mEdit;
};

ORX::String AdjusterText(Adjuster *adjuster)
{
    ORX::String text;
    if (adjuster)
        static_cast<IAdjuster *>(adjuster)->GetText(&text);
    return text;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ADJEdit, TEdit)
    EV_WM_KEYDOWN,
    EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;
// clang-format on

ADJEdit::ADJEdit(TWindow *parent, int resourceId) : TEdit(parent, resourceId), AdjusterControl(true) {}

ADJEdit::ADJEdit(TWindow *parent, int resourceId, Adjuster *adjuster) : ADJEdit(parent, resourceId)
{
    SetAdjuster(adjuster);
}

ADJEdit::ADJEdit(TWindow *parent, int id, int x, int y, int w, int h, TModule *)
    : TEdit(parent, id, {}, x, y, w, h), AdjusterControl(true)
{
}

ADJEdit::~ADJEdit() = default;

void ADJEdit::SetupWindow()
{
    TEdit::SetupWindow();
    mInput = std::make_unique<InputForwarding>(*this);
    ShowValue();
}

void ADJEdit::ShowValue()
{
    if (!IsCreated())
        return;
    mShown = AdjusterText(GetAdjuster());
    SetText(mShown);
}

void ADJEdit::Commit()
{
    Adjuster *adjuster = GetAdjuster();
    if (!adjuster || !IsCreated())
        return;
    ORX::String text = GetText();
    if (text == mShown)
    {
        ShowValue();
        return;
    }
    if (!IsValid(false))
        return;
    if (text.length() > kEditCommitLength)
        text = ORX::String(text.u16().substr(0, kEditCommitLength));
    if (IAction *action = adjuster->MakeSetTextAction(text, 1))
        ExecuteAction(action);
    else
        ShowValue();
}

void ADJEdit::RefuseOutOfRange()
{
    SetValidator(new AdjusterRangeValidator(*this));
}

void ADJEdit::EvKeyDown(UINT key, UINT, UINT)
{
    // Enter hands the text of a one-line field over before the dialog's default button hears it. In a
    // field of several lines it is a line break at the caret: handing the text over there would show the
    // adjuster's text anew, caret at the start, before the break goes in. That field's text is handed over
    // when the focus leaves it.
    if (key == VK_RETURN && !IsMultiLine())
        Commit();
    DefaultProcessing();
}

void ADJEdit::EvKillFocus(HWND)
{
    DefaultProcessing();
    Commit();
}

AdjusterSpinner::AdjusterSpinner(TWindow *parent, int resourceId)
    : TEdit(parent, resourceId), AdjusterControl(true)
{
}

AdjusterSpinner::AdjusterSpinner(TWindow *parent, int id, int x, int y, int w, int h, TModule *)
    : TEdit(parent, id, {}, x, y, w, h), AdjusterControl(true)
{
}

void AdjusterSpinner::SetupWindow()
{
    TEdit::SetupWindow();
    EnableWindow(GetAdjuster() != nullptr);
    ShowValue();
}

void AdjusterSpinner::SetAdjuster(Adjuster *adjuster)
{
    AdjusterControl::SetAdjuster(adjuster);
    EnableWindow(GetAdjuster() != nullptr);
}

void AdjusterSpinner::ShowValue()
{
    if (IsCreated())
        SetText(AdjusterText(GetAdjuster()));
}
