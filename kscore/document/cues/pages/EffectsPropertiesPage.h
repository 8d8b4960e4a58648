#pragma once
// The "Effects" page of a scene cue's property sheet (and of the submaster sheet): the effects list over
// the cue's scene, in which the operator attaches effects to the scene, detaches them, and makes, copies,
// renames and deletes effects. Every undoable change made in the list while the page is open is gathered in
// the page's "Modify cue effects" group and handed to the sheet when the page is applied: OK makes the
// changes part of the sheet's one undo step, Cancel undoes them.

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/KSPropertySheet.h"

class EffectsWindowBase;

namespace EffectsPageId {
enum : int
{
    List = 1073,
};
} // namespace EffectsPageId

class EffectsPropertiesPage final : public KSPropertyPageBase
{
public:
    EffectsPropertiesPage(KSPropertySheet *sheet, IUnknown *scene, IKestraneDocument *document,
                          TModule *module = nullptr);
    ~EffectsPropertiesPage() override;

    // The changes gathered since the page opened or was last applied, as one action that is done already;
    // the list gathers anew from here.
    IAction *MakeChangeAction() override;
    EffectsWindowBase *GetEffectsList() const { return mList; }

protected:
    void SetupWindow() override;

private:
    COMPtr<IUnknown> mScene;
    COMPtr<CompositeAction> mChanges;
    EffectsWindowBase *mList;
};

// The page, added to the sheet, which owns it.
EffectsPropertiesPage *CreateEffectsPropertiesPage(KSPropertySheet *sheet, IUnknown *scene,
                                                   IKestraneDocument *document, TModule *module = nullptr);
