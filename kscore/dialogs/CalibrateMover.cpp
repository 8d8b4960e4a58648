/*
 * Runs the calibration of one light on two shared adjusters, pan and tilt, which the pad owns and
 * the edits and sliders also steer. A "Set" button reads both positions, scales them to 32-bit
 * values and stores them in a working copy of the record. That copy reaches the caller's record
 * only through CmOk, so the reference passed in must outlive the dialog. The controls must let go
 * of the adjusters before the pad is destroyed.
 */
#include "kscore/dialogs/CalibrateMover.h"

#include "kscore/dialogs/LiveMimicValues.h"
#include "kscore/dialogs/PositionControl.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/AdjusterSlider.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "platform/owl/CommonControls.h"
#include "zaf/interfaces/IAction.h"

#include <algorithm>
#include <cmath>

namespace {
namespace CalibrateId = CalibrateMoverId;

// The sliders flank the empty PadPlace static and match its sides: the horizontal one shares its x
// of 278 and width of 135, the vertical one its y of 27 and height of 132. Moving one of them
// means moving all three.
const DialogItem kCalibrateMoverItems[] = {
    {"button", CalibrateId::SetP1, "Set P1", 7, 7, 50, 14, WS_TABSTOP},
    {"button", CalibrateId::SetP2, "Set P2", 7, 178, 50, 14, WS_TABSTOP},
    {"button", CalibrateId::SetP3, "Set P3", 199, 177, 50, 14, WS_TABSTOP},
    {"button", CalibrateId::SetP4, "Set P4", 199, 7, 50, 14, WS_TABSTOP},
    {"static", CalibrateId::PadPlace, "", 278, 27, 135, 132, SS_LEFT},
    {kTrackbarClass, CalibrateId::HorizontalSlider, "", 278, 162, 135, 15, WS_TABSTOP | TBS_HORZ | TBS_BOTH},
    {kTrackbarClass, CalibrateId::VerticalSlider, "", 416, 27, 15, 132, WS_TABSTOP | TBS_VERT | TBS_BOTH},
    {"static", -1, "Pan:", 300, 184, 20, 8, SS_LEFT},
    {"edit", CalibrateId::PanEdit, "", 322, 182, 50, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Tilt:", 436, 86, 18, 8, SS_LEFT},
    {"edit", CalibrateId::TiltEdit, "", 436, 96, 50, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 391, 213, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 446, 213, 50, 14, WS_TABSTOP},
};
const DialogResource kCalibrateMoverDialog{
    "Moving Light Calibration", 0, 0, 503, 234, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kCalibrateMoverItems};
} // namespace

DWORD CalibrationValue(double position)
{
    // NaN is caught first because std::clamp would pass it through, and converting NaN to an
    // integer is undefined.
    const double at = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    // Adding 0.5 before the cast, which truncates, rounds to the nearest value: 0.5 gives
    // 2147483648 (0x80000000), and 1.0 gives 4294967295.5, cut to 0xFFFFFFFF, so the top does not
    // wrap to 0.
    return static_cast<DWORD>(static_cast<unsigned long long>(at * 4294967295.0 + 0.5));
}

// clang-format off
DEFINE_RESPONSE_TABLE1(CalibrateMover, TDialog)
    EV_BN_CLICKED(CalibrateId::SetP1, CmSetP1),
    EV_BN_CLICKED(CalibrateId::SetP2, CmSetP2),
    EV_BN_CLICKED(CalibrateId::SetP3, CmSetP3),
    EV_BN_CLICKED(CalibrateId::SetP4, CmSetP4),
END_RESPONSE_TABLE;
// clang-format on

CalibrateMover::CalibrateMover(TWindow *parent, IKestraneDocument *document, LONG channel,
                               CalibrationData &target, TModule *module)
    : TDialog(parent, kCalibrateMoverDialog, module), mSaved(target), mTarget(target),
      mValues(LiveMimicValues::Create(document)), mPad(new PositionControl(this, channel, document, mValues)),
      mTiltEdit(new ADJEdit(this, CalibrateId::TiltEdit)), mPanEdit(new ADJEdit(this, CalibrateId::PanEdit)),
      mVerticalSlider(new AdjusterSlider(this, CalibrateId::VerticalSlider, false, module)),
      mHorizontalSlider(new AdjusterSlider(this, CalibrateId::HorizontalSlider, true, module))
{
    const COMPtr<IUndoHistory> history = QueryAs<IUndoHistory>(document);
    for (AdjusterControl *control :
         std::initializer_list<AdjusterControl *>{mTiltEdit, mPanEdit, mVerticalSlider, mHorizontalSlider})
        control->SetExecutor(history.get());
    // The edit and the slider of an axis get the same adjuster object as the pad, so there is one
    // position per axis and no copy to keep in step.
    mTiltEdit->SetAdjuster(mPad->Vertical());
    mVerticalSlider->SetAdjuster(mPad->Vertical());
    mPanEdit->SetAdjuster(mPad->Horizontal());
    mHorizontalSlider->SetAdjuster(mPad->Horizontal());
}

// The controls let the pad's adjusters go before the pad does.
CalibrateMover::~CalibrateMover()
{
    for (AdjusterControl *control :
         std::initializer_list<AdjusterControl *>{mTiltEdit, mPanEdit, mVerticalSlider, mHorizontalSlider})
        control->SetAdjuster(static_cast<Adjuster *>(nullptr));
    // The show's undo steps made here keep the values; they follow the mimic no longer.
    if (mValues)
        mValues->Detach();
}

void CalibrateMover::SetupWindow()
{
    // The base goes first, since the pad and its placeholder must exist as windows before one can
    // be moved over the other.
    TDialog::SetupWindow();
    OWLUtil::MoveWindowOverDlgItem(*this, *mPad, CalibrateId::PadPlace);
}

void CalibrateMover::setPoint(int point)
{
    // An axis without an adjuster counts as position 0.
    const double pan = mPad->Horizontal() ? mPad->Horizontal()->Position() : 0.0;
    const double tilt = mPad->Vertical() ? mPad->Vertical()->Position() : 0.0;
    // Each point takes two neighbouring words, pan then tilt: P3 is point 2 and fills words 4 and
    // 5. The point must be 0 to 3.
    mSaved[static_cast<std::size_t>(2 * point)] = CalibrationValue(pan);
    mSaved[static_cast<std::size_t>(2 * point + 1)] = CalibrationValue(tilt);
}

void CalibrateMover::CmOk()
{
    TDialog::CmOk();
    mTarget = mSaved;
}
