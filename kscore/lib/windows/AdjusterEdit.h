#pragma once
// Edit fields bound to an adjuster. ADJEdit shows the adjuster's text and hands what the user typed back
// to it when it loses the keyboard focus or the user presses Enter (in a one-line field; in a field of
// several lines Enter is a line break): the text becomes the adjuster's
// set-text action, and text that the adjuster refuses or that changes nothing is replaced by the
// adjuster's text again. A field whose text the user left as it was shown hands nothing over, so passing
// through the empty field of objects that differ leaves them as they are. A field that refuses values out
// of range keeps such a text as typed instead of handing it over (the adjuster would hold it at its
// limit), until its dialog asks it (IsValid) and tells the range. AdjusterSpinner only shows the text:
// what is typed into it never reaches the adjuster.

#include "kscore/lib/windows/AdjusterControl.h"
#include "platform/owl/InputForwarding.h"
#include "platform/owl/TEdit.h"

#include <memory>

class TModule;

class ADJEdit : public TEdit, public AdjusterControl
{
public:
    // The edit of a dialog item; bound at once when an adjuster is given.
    ADJEdit(TWindow *parent, int resourceId);
    ADJEdit(TWindow *parent, int resourceId, Adjuster *adjuster);
    // A one-line edit made in code, empty and without a text limit.
    ADJEdit(TWindow *parent, int id, int x, int y, int w, int h, TModule *module = nullptr);
    ~ADJEdit() override;

    // The adjuster's text (which for an adjuster over several objects is empty while they differ); the
    // empty text when unbound.
    void ShowValue() override;
    TWindow &GetControlWindow() override { return *this; }

    // Hands the text to the adjuster as its set-text action (at most 511 characters of it), unless it is the
    // text the field showed or a text the field refuses.
    void Commit();
    // From now on a text that is no number, or one outside the limits of the bound floating-point
    // adjuster, is refused: it stays in the field, and IsValid(true) tells "Value not in range <minimum> to
    // <maximum>." with the limits written as the adjuster writes its value.
    void RefuseOutOfRange();
    // The text the field showed last.
    const ORX::String &ShownText() const { return mShown; }

    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
    void EvKillFocus(HWND next);

    DECLARE_RESPONSE_TABLE(ADJEdit);

protected:
    void SetupWindow() override;

private:
    std::unique_ptr<InputForwarding> mInput;
    // What the field showed last; the user's text is what differs from it.
    ORX::String mShown;
};

class AdjusterSpinner : public TEdit, public AdjusterControl
{
public:
    AdjusterSpinner(TWindow *parent, int resourceId);
    AdjusterSpinner(TWindow *parent, int id, int x, int y, int w, int h, TModule *module = nullptr);

    // Enabled while bound.
    void SetAdjuster(Adjuster *adjuster) override;
    using AdjusterControl::SetAdjuster;
    void ShowValue() override;
    TWindow &GetControlWindow() override { return *this; }

protected:
    // Shows the adjuster bound before the window existed.
    void SetupWindow() override;
};
