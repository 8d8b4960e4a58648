#pragma once
// A property page of adjusters over a set of objects: its rows are the properties that every object
// describes, each edited by an adjuster of the property's class made for the page and showing the value
// the objects share (nothing where they differ). Apply writes the rows the user changed, as one
// PropertiesAction on every object, through the page's executor: the document's undo history, or the
// composite action of the page's sheet so that the sheet's OK records the visit and its Cancel undoes it.

#include "kscore/lib/windows/AdjusterDialog.h"
#include "platform/owl/TPropertySheet.h"
#include "zaf/interfaces/IAdjusterFactory.h"

#include <set>

// The page template "BlankPropertyPage": 325 x 218 dialog units, no controls.
extern const DialogResource kBlankPropertyPageResource;

class AdjusterPropertyPage : public AdjusterDialogBase, public TPropertyPage
{
public:
    // A page whose creator adds the rows.
    AdjusterPropertyPage(TPropertySheet *sheet, const ORX::String &title, TModule *module = nullptr);
    // A page over the objects, its rows made from their descriptions by the factory; the executor and the
    // factory are held with a reference (either may be null).
    AdjusterPropertyPage(TPropertySheet *sheet, const ORX::String &title, TModule *module,
                         const ORX::String &undoName, IExecutor *executor, IAdjusterFactory *factory,
                         const InterfaceArray<IProperties> &objects);
    ~AdjusterPropertyPage() override;

    static AdjusterPropertyPage *Make(TPropertySheet *sheet, const ORX::String &title,
                                      TModule *module = nullptr);
    static AdjusterPropertyPage *Make(TPropertySheet *sheet, const ORX::String &title, TModule *module,
                                      const ORX::String &undoName, IExecutor *executor,
                                      IAdjusterFactory *factory, const InterfaceArray<IProperties> &objects);

    int Execute() override { return 0; }
    void CreateOwnControls() override;
    // Writes the changed rows to every object as one action, when there is an executor and a changed row.
    int Apply() override;
    // Notes the row as changed by the user.
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

protected:
    void SetupWindow() override;

private:
    void AddRowsFromDescription(IPropertiesDescription &description);

    ORX::String mUndoName;
    InterfaceArray<IProperties> mObjects{32};
    COMPtr<IAdjusterFactory> mFactory;
    COMPtr<IExecutor> mExecutor;
    // The rows changed since the page was set up or last applied, by adjuster id.
    std::set<DWORD> mChanged;
    // The rows come from the objects' description once, also when the sheet is run again.
    bool mDescribed = false;
};
