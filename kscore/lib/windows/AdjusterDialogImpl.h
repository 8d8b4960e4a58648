#pragma once
// A form of adjusters: rows of a label and an adjuster control each, made in a parent window at run time
// and laid out in two columns (labels right-aligned in the first) by the font's metrics and the controls'
// own wishes. Rows may stand in named groups: a group's heading, in bold across both columns, stands
// above its first row. The form is at the same time the adjuster site of the adjusters made for its rows
// (those that belong to no object); an object's own adjuster stays with its object's site, so that its
// changes and undo steps stay the object's.
//
// The form is counted: its dialog holds it, and so does every undo step made for one of its own adjusters,
// so a step undone after the dialog has gone still finds a live site.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/PropertiesAction.h"
#include "kscore/lib/windows/AdjusterControlClass.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <optional>
#include <set>
#include <vector>

class AdjusterDialogBase;
class TStatic;

// What the dialogs and pages of adjusters offer their creators.
class AdjusterDialogInterface
{
public:
    virtual ~AdjusterDialogInterface() = default;
    // A row with a control of the kind, the label and the adjuster; its windows are made by CreateControls.
    virtual void AddAdjuster(DWORD kind, const ORX::String &label, Adjuster *adjuster) = 0;
    // The rows added from now on stand in the named group (empty: in none, without a heading).
    virtual void BeginGroup(const ORX::String &name) = 0;
    // Deletes the rows' windows and forgets the rows.
    virtual void Clear() = 0;
    // Makes the rows' windows in the parent and lays them out, no wider than the maximum width (-1: any
    // width); answers the height used.
    virtual int CreateControls(TWindow *parent, int maximumWidth) = 0;
    virtual AdjusterControlClasses &GetControlClasses() = 0;
    // The font of the labels and controls of later layouts (null: the parent's), not owned.
    virtual void SetFont(const TFont *font) = 0;
};

// Answers IUnknown and IAdjusterSite; the last release deletes the form.
class AdjusterDialogImpl final
    : public ComObject<AdjusterSite, Mixin<AdjusterDialogInterface>, Mixin<ZAFObjectDiags>>
{
public:
    explicit AdjusterDialogImpl(AdjusterDialogBase *owner);

    void AddAdjuster(DWORD kind, const ORX::String &label, Adjuster *adjuster) override;
    void BeginGroup(const ORX::String &name) override { mGroup = name; }
    void Clear() override;
    int CreateControls(TWindow *parent, int maximumWidth) override;
    AdjusterControlClasses &GetControlClasses() override { return mClasses; }
    void SetFont(const TFont *font) override { mFont = font; }

    // Each change of one of the form's own adjusters goes to the owner.
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

    // The owner is gone, with the windows it held: changes go nowhere from now on.
    void ForgetOwner();
    // The metrics later layouts use instead of the font's and the system's.
    void SetMetrics(const AdjusterFormMetrics &metrics) { mMetrics = metrics; }
    // The executor that the controls of later layouts run their actions through (null: none).
    void SetExecutor(IExecutor *executor) { mExecutor = COMPtr<IExecutor>(executor); }

    // The extent of the latest layout.
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    std::size_t RowCount() const { return mRows.size(); }
    Adjuster *GetAdjuster(std::size_t row) const { return mRows[row].adjuster.get(); }
    // The control of a row, null where none was made or before the layout.
    AdjusterControl *GetControl(std::size_t row) const { return mRows[row].control; }
    TStatic *GetLabel(std::size_t row) const { return mRows[row].labelWindow; }
    const ORX::String &GetGroup(std::size_t row) const { return mRows[row].group; }
    // The heading shown above a row that opens a group; null for the others or before the layout.
    TStatic *GetHeading(std::size_t row) const { return mRows[row].headingWindow; }

    // The rows' values in row order as (adjuster id, value) pairs; with a filter only those of the rows
    // whose adjuster id is in it.
    PropertyIdValues RowValues(const std::set<DWORD> *filter = nullptr) const;

private:
    ~AdjusterDialogImpl() override;

    struct Row
    {
        DWORD kind;
        ORX::String label;
        COMPtr<Adjuster> adjuster;
        ORX::String group;
        // Owned by the parent window, as its children.
        AdjusterControl *control = nullptr;
        TStatic *labelWindow = nullptr;
        TStatic *headingWindow = nullptr;
        ControlLayoutSize size;
    };

    void deleteWindows();

    AdjusterControlClasses mClasses;
    std::vector<Row> mRows;
    // The group of the rows added next.
    ORX::String mGroup;
    int mWidth = 0;
    int mHeight = 0;
    const TFont *mFont = nullptr;
    std::optional<AdjusterFormMetrics> mMetrics;
    COMPtr<IExecutor> mExecutor;
    AdjusterDialogBase *mOwner;
};
