/*
 * Edits three distances through adjusters that the dialog owns. The constructor loads them from
 * the caller's array and ties each to its edit; CmOk reads them back. The array is held by
 * reference, so it must outlive the dialog.
 */
#include "kscore/dialogs/SetupReference.h"

#include "kscore/lib/windows/AdjusterEdit.h"

namespace {
namespace ReferenceId = SetupReferenceId;

// The order here is the tab order, which runs down the dialog: Second, Third, then First at the
// bottom.
const DialogItem kSetupReferenceItems[] = {
    {"edit", ReferenceId::Second, "", 110, 10, 60, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", ReferenceId::Picture, "", 7, 28, 265, 109, SS_LEFT},
    {"edit", ReferenceId::Third, "", 278, 75, 40, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"edit", ReferenceId::First, "", 110, 142, 60, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 212, 180, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 267, 180, 50, 14, WS_TABSTOP},
};
const DialogResource kSetupReferenceDialog{
    "Setup Reference Points", 0, 0, 324, 201, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kSetupReferenceItems};

constexpr double kMaximumMetres = 100.0;
constexpr double kStepMetres = 0.001;
} // namespace

SetupReference::SetupReference(TWindow *parent, std::array<double, 3> &record, TModule *module)
    : TDialog(parent, kSetupReferenceDialog, module),
      mRecord(record), mValues{ADJ::Double(Adjuster::StaticLifetime, 1, 2),
                               ADJ::Double(Adjuster::StaticLifetime, 3, 4),
                               ADJ::Double(Adjuster::StaticLifetime, 5, 6)},
      mEdits{new ADJEdit(this, ReferenceId::First), new ADJEdit(this, ReferenceId::Second),
             new ADJEdit(this, ReferenceId::Third)}
{
    for (std::size_t i = 0; i < mValues.size(); ++i)
    {
        mValues[i].SetRange(0.0, kMaximumMetres, kStepMetres);
        mValues[i].SetUnits(ORX::String("m"));
        mValues[i].SetDouble(record[i], false);
        mEdits[i]->SetAdjuster(&mValues[i]);
    }
}

SetupReference::~SetupReference()
{
    // mValues is destroyed before the base class takes down the child windows, so the edits are
    // untied first; otherwise they would point at adjusters that are gone.
    for (ADJEdit *edit : mEdits)
        edit->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

void SetupReference::CmOk()
{
    // A value typed but not yet handed over (Enter pressed in the field) counts.
    for (ADJEdit *edit : mEdits)
        edit->Commit();
    // The values are read from the adjusters, not from the edits, so they are still there once the
    // base class has ended the dialog.
    TDialog::CmOk();
    for (std::size_t i = 0; i < mValues.size(); ++i)
        mRecord[i] = mValues[i].Value();
}
