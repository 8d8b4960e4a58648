#pragma once
// Edits with a pair of arrow buttons (TSpinner) that step their value: a number over a closed range
// (TRangeSpinEdit) or a choice from a list of texts (TListSpinEdit). They alias an edit control of a
// dialog resource; the dialog sets ranges, formats and items after construction.
//
// After a step by the arrows or the keyboard the parent hears WM_VSCROLL (SB_THUMBPOSITION, the edit's
// handle), as from a scroll bar. SetValue and SelectItem asked to notify send the parent EN_CHANGE from
// the edit's id.

#include "platform/owl/Geometry.h"
#include "platform/owl/InputForwarding.h"
#include "platform/owl/TEdit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSpinner;

// The settings every spin edit shares.
class TSpinAttr
{
public:
    virtual ~TSpinAttr() = default;

    // Sets both ends of the range and puts the value at the lower end.
    virtual void SetRange(double minimum, double maximum);
    // ".N" followed by an optional suffix: N decimals and a step of 10^-N; a suffix alone or none: no
    // decimals and a step of 1. The big step is always five steps.
    void SetFormat(const char *spec);

    std::string format;
    int decimals = 0;
    double step = 1.0;
    double bigStep = 5.0;
    double minimum = 0.0;
    double maximum = 100.0;
    // A range edit's value; a list edit's shown item (-1 when the text is no item).
    double value = 0.0;
    // Stepping past an end goes on at the other end.
    bool wrap = false;
    // On losing the focus the value is brought into range, or the text completed to an item.
    bool completeOnFocusLoss = true;
    // The right button shows a menu of all values.
    bool menuOnRightButton = false;
};

class TSpinEdit : public TEdit, public TSpinAttr
{
public:
    // Arrow-button indexes.
    static constexpr int kDown = 0;
    static constexpr int kUp = 1;
    // The first command id of the values menu; entry i has kMenuFirstId + i.
    static constexpr UINT kMenuFirstId = 10000;

    // The edit control of the parent dialog with the id; the spinner is made beside it.
    TSpinEdit(TWindow *parent, int id, int textLimit, TModule *module = nullptr);

    TSpinner *GetSpinner() const { return mSpinner; }

    // "%ld" or "%.Nf", followed by the format's suffix.
    virtual std::string GetPrintfFormat() const;
    virtual void ShowMenu(const TPoint &screenPoint) = 0;
    virtual double GetStep() const { return step; }
    virtual void Increment(double by) = 0;
    virtual void Decrement(double by) = 0;
    virtual void UpdateArrows() = 0;
    virtual void CompleteText() = 0;

    // The step for the keys held: the step, with Ctrl the big step, with Ctrl and Shift the upper end
    // of the range (which reaches it in one step from the lower end).
    double ChooseStep(bool control, bool shift) const;
    // Enables or disables the edit and its spinner together.
    void Enable(bool enable);
    // How the keyboard stepping reads whether a key is held (VK_CONTROL, VK_SHIFT); GetKeyState by
    // default.
    void SetKeyStateReader(std::function<bool(UINT virtualKey)> reader) { mKeyDown = std::move(reader); }

    // The parent's notifications.
    void NotifyStep();
    void NotifyChange();

    DECLARE_RESPONSE_TABLE(TSpinEdit);

protected:
    void SetupWindow() override;
    // The text after the format's number part.
    std::string Suffix() const;
    // The values menu, tracked at the point; the chosen entry's index or -1.
    int TrackMenu(const std::vector<ORX::String> &labels, int checked, const TPoint &screenPoint);

    void EvKeyDown(UINT key, UINT repeat, UINT flags);
    void EvKeyUp(UINT key, UINT repeat, UINT flags);
    void EvChar(UINT key, UINT repeat, UINT flags);
    void EvKillFocus(HWND focus);
    void EvRButtonDown(UINT modKeys, const TPoint &point);
    void EvVScroll(UINT, int, HWND) {}
    void EvShowWindow(bool show, UINT status);

private:
    TSpinner *mSpinner;
    std::unique_ptr<InputForwarding> mInput;
    int mTextLimit;
    std::function<bool(UINT)> mKeyDown;
};

// A number over a closed range, shown with the format.
class TRangeSpinEdit : public TSpinEdit
{
public:
    TRangeSpinEdit(TWindow *parent, int id, int textLimit, TModule *module = nullptr);

    void SetValue(double newValue, bool selectAll, bool notify);
    // The number that the first 9 characters of the text begin with (0 when none); valid says whether
    // it lies within the range.
    double GetValue(bool *valid) const;
    double GetValue() const { return GetValue(nullptr); }
    // The value as the format shows it, at most 31 characters: with decimals as a fixed-point number,
    // else as a whole number (truncated toward zero).
    ORX::String FormatValue(double v) const;

    void ShowMenu(const TPoint &screenPoint) override;
    void Increment(double by) override;
    void Decrement(double by) override;
    void UpdateArrows() override;
    void CompleteText() override;

    void BindTransfer(double *bound) { mTransfer = bound; }
    void Transfer(TTransferDirection direction) override;

protected:
    void SetupWindow() override;

private:
    // Past the end in the direction of the step: wraps to the other end or only updates the arrows.
    void StepAtEnd(double wrapTo);
    double *mTransfer = nullptr;
};

// A choice among texts; the up arrow goes towards the first item.
class TListSpinEdit : public TSpinEdit
{
public:
    TListSpinEdit(TWindow *parent, int id, int textLimit, TModule *module = nullptr);

    void AddItem(const ORX::String &text) { mItems.push_back(text); }
    const std::vector<ORX::String> &GetItems() const { return mItems; }
    // The index of the first item equal to the text, ignoring case; the item count when none is.
    int FindText(bool *found) const;
    // Shows an item (an index outside the list shows nothing new); then the arrows follow.
    void SelectItem(int index, bool selectAll, bool notify);

    void ShowMenu(const TPoint &screenPoint) override;
    void Increment(double by) override;
    void Decrement(double by) override;
    void UpdateArrows() override;
    void CompleteText() override;

protected:
    void SetupWindow() override;

private:
    std::vector<ORX::String> mItems;
};
