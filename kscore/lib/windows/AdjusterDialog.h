#pragma once
// Dialogs of adjusters. AdjusterDialogBase holds the form (AdjusterDialogImpl) that a dialog or page lays
// out in itself; AdjusterDialog is a modal dialog with OK and Cancel, sized to its rows, whose controls
// edit the given adjusters directly. Given an executor (the document's undo history), each edit is one
// undo step; the caller reads the adjusters after the dialog closes.

#include "kscore/lib/windows/AdjusterDialogImpl.h"
#include "platform/owl/TDialog.h"

class TButton;
class TModule;

class AdjusterDialogBase : public AdjusterDialogInterface
{
public:
    AdjusterDialogBase();
    ~AdjusterDialogBase() override;
    AdjusterDialogBase(const AdjusterDialogBase &) = delete;
    AdjusterDialogBase &operator=(const AdjusterDialogBase &) = delete;

    void AddAdjuster(DWORD kind, const ORX::String &label, Adjuster *adjuster) override;
    void BeginGroup(const ORX::String &name) override;
    void Clear() override;
    int CreateControls(TWindow *parent, int maximumWidth) override;
    AdjusterControlClasses &GetControlClasses() override;
    void SetFont(const TFont *font) override;

    // The end code of a modal run; 0 here.
    virtual int Execute() { return 0; }
    // Lays the rows out in the dialog's own window.
    virtual void CreateOwnControls() = 0;
    // Each change that one of the form's own adjusters reports; nothing here.
    virtual void OnAdjusterChanged(IAdjuster *adjuster, bool final);

    // The executor the controls run their actions through (null: none, each action runs at once).
    void SetExecutor(IExecutor *executor);
    // Metrics to lay the rows out by in place of the font's and the system's.
    void SetFormMetrics(const AdjusterFormMetrics &metrics);
    AdjusterDialogImpl &GetForm() const { return *mImpl.get(); }

private:
    COMPtr<AdjusterDialogImpl> mImpl;
};

// The dialog template "AdjusterDialog": a 309 x 222 dialog-unit box with a caption, holding only OK (the
// default button) and Cancel, each 50 x 14 units.
extern const DialogResource kAdjusterDialogResource;

class AdjusterDialog : public AdjusterDialogBase, public TDialog
{
public:
    AdjusterDialog(TWindow *parent, const ORX::String &caption, TModule *module = nullptr);
    // A new dialog, or null when it cannot be made.
    static AdjusterDialog *Make(TWindow *parent, const ORX::String &caption, TModule *module = nullptr);

    // Runs the dialog modally; answers IDOK or IDCANCEL.
    int Execute() override;
    void CreateOwnControls() override;

    TButton &GetOkButton() const { return *mOk; }
    TButton &GetCancelButton() const { return *mCancel; }

protected:
    // Lays the rows out, then sizes the dialog to them (the buttons below them) without moving it.
    void SetupWindow() override;

private:
    // The template's buttons, owned by the dialog.
    TButton *mOk;
    TButton *mCancel;
};
