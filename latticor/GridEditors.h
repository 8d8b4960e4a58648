#pragma once

#include "latticor/GridItemControl.h"
#include "latticor/LatticorExport.h"
#include "platform/OrxString.h"
#include "platform/owl/InputForwarding.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TEdit.h"

#include <memory>

#include <vector>

namespace NKGrid {

class CellData;

// The in-place editors. Each is a child of the cell pane with control id kEditorId and no size (the pane
// places it), keeps the cell value it was made for (the pane holds the reference) and is deleted by the
// pane when the edit ends. A key the pane's alias does not take is the editor's, also one the control has
// no use for (Insert, Delete in a drop-down list, Page Down): it never goes on to the pane, whose keys act
// on the grid's rows.
constexpr int kEditorId = 100;
// Texts taken from an editor are cut at this many characters.
constexpr int kEditorTextLimit = 512;

// A borderless one-line edit whose keys and focus go through the pane's alias.
class LATTICOR_EXPORT GridEditBase : public TEdit, public GridItemControl
{
public:
    GridEditBase(TWindow *parent, CellData &value);

    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
    void EvChar(UINT character, UINT repeatCount, UINT flags);
    void EvKillFocus(HWND gained);

protected:
    // The keys and focus of the edit come through this object's table.
    void SetupWindow() override;
    ORX::String EditText() const;
    CellData &mValue;
    std::unique_ptr<InputForwarding> mInput;

    DECLARE_RESPONSE_TABLE(GridEditBase);
};

// Text: the value's text in, the edit's text back through SetString.
class LATTICOR_EXPORT GridEditCtrl : public GridEditBase
{
public:
    using GridEditBase::GridEditBase;
    void TransferData(bool store) override;
};

// A 32-bit number: the value's text in, the edit's leading integer back (0 when there is none).
class LATTICOR_EXPORT GridIntCtrl : public GridEditBase
{
public:
    using GridEditBase::GridEditBase;
    void TransferData(bool store) override;
};

// A floating-point number from 0 up: the value's text in, the edit's number back (0 when there is none,
// negative numbers as 0).
class LATTICOR_EXPORT GridDoubleEdit : public GridEditBase
{
public:
    using GridEditBase::GridEditBase;
    void TransferData(bool store) override;
};

// A tick box painted flat on white; a click toggles it and stores at once. A press that loses the mouse (a
// menu or dialog opens) toggles nothing.
class LATTICOR_EXPORT CheckBoxControl : public TWindow, public GridItemControl
{
public:
    CheckBoxControl(TWindow *parent, CellData &value);
    void TransferData(bool store) override;
    bool IsTicked() const { return mTicked; }

    void EvPaint();
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
    void EvKillFocus(HWND gained);
    void EvCaptureChanged(HWND next);

private:
    CellData &mValue;
    bool mTicked = false;
    // A press held, and whether it lost the mouse before its release came.
    bool mHolding = false;
    bool mPressLost = false;

    DECLARE_RESPONSE_TABLE(CheckBoxControl);
};

// A push button captioned with the value's text; it never changes the value. Its click reaches the pane
// as a command of the editor.
class LATTICOR_EXPORT GridButtonControl : public TButton, public GridItemControl
{
public:
    GridButtonControl(TWindow *parent, CellData &value);
    void TransferData(bool store) override;

    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
    void EvKillFocus(HWND gained);

protected:
    void SetupWindow() override;

private:
    CellData &mValue;
    std::unique_ptr<InputForwarding> mInput;

    DECLARE_RESPONSE_TABLE(GridButtonControl);
};

// A drop-down list of the cell class's texts; the value is the selected index. A choice from its open list
// is stored at once; a key on the closed box (Page Down, End, a letter) or the wheel only changes what it
// shows until the edit is accepted.
class LATTICOR_EXPORT StringComboBox : public TComboBox, public GridItemControl
{
public:
    static constexpr int kTextLimit = 32;
    StringComboBox(TWindow *parent, CellData &value, const std::vector<ORX::String> &texts);
    void TransferData(bool store) override;

    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
    void EvKillFocus(HWND gained);

protected:
    void SetupWindow() override;

private:
    CellData &mValue;
    std::vector<ORX::String> mTexts;
    std::unique_ptr<InputForwarding> mInput;

    DECLARE_RESPONSE_TABLE(StringComboBox);
};

} // namespace NKGrid
