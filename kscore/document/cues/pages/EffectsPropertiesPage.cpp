/*
 * Hosts the effects list on a property page and gathers its undoable changes in a composite
 * action. The list executes into mChanges while the operator works, so the changes take effect at
 * once. MakeChangeAction hands the filled group over in a wrapper and gives the list an empty one
 * for what follows.
 */
#include "kscore/document/cues/pages/EffectsPropertiesPage.h"

#include "kscore/document/cues/pages/EffectsWindow.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/lib/windows/StandardFonts.h"

#include <utility>

namespace {
const DialogItem kEffectsPageItems[] = {
    {"static", -1, "&Effects:", 7, 7, 50, 8, SS_LEFT},
    {"static", EffectsPageId::List, "", 7, 22, 286, 137, SS_LEFT},
};
const DialogResource kEffectsPage{"EffectsCuePage", 0, 0, 300, 166, WS_CHILD | WS_CAPTION, 8,
                                  kEffectsPageItems};
const ORX::String kChangesName("Modify cue effects");

// The list's changes as the sheet gathers them: done already when handed over, so that the sheet's own
// doing of its step on OK does not do them a second time; undone and done again with the step after that.
class GatheredChangesAction final : public ActionBase
{
public:
    explicit GatheredChangesAction(CompositeAction *changes) : ActionBase(kChangesName), mChanges(changes) {}

protected:
    // The first call after the hand-over finds mDone true and only reports success. After an undo
    // mDone is false, and the same call executes the group again.
    bool DoIt() override
    {
        if (!mDone)
        {
            SHORT flags = 0;
            mChanges->Execute(&flags);
            mDone = true;
        }
        return true;
    }
    void UndoIt() override
    {
        if (mDone)
        {
            SHORT flags = 0;
            mChanges->Undo(&flags);
            mDone = false;
        }
    }

private:
    ~GatheredChangesAction() override = default;

    // This reference keeps the group alive once the page has replaced its own.
    COMPtr<CompositeAction> mChanges;
    bool mDone = true;
};
} // namespace

EffectsPropertiesPage::EffectsPropertiesPage(KSPropertySheet *sheet, IUnknown *scene,
                                             IKestraneDocument *document, TModule *module)
    : KSPropertyPageBase(sheet, kEffectsPage, u"Effects", module), mScene(scene),
      mChanges(new CompositeAction(kChangesName)),
      mList(CreateEffectsWindow(this, mChanges.get(), scene, document, module))
{
    const TFont font = OWLUtil::CreatePointFont(8, 0, false, false, ORX::String(), false);
    mList->SetTitleFont(font, true);
    mList->SetGridFont(font, true);
}

EffectsPropertiesPage::~EffectsPropertiesPage() = default;

void EffectsPropertiesPage::SetupWindow()
{
    KSPropertyPageBase::SetupWindow();
    // The list is no dialog control; the empty static item only marks the place it takes.
    OWLUtil::MoveWindowOverDlgItem(*this, *mList->GetWindow(), EffectsPageId::List);
}

IAction *EffectsPropertiesPage::MakeChangeAction()
{
    // An empty group gives the sheet no action from this page.
    if (mChanges->SubActionCount() == 0)
        return nullptr;
    COMPtr<CompositeAction> handed =
        std::exchange(mChanges, COMPtr<CompositeAction>(new CompositeAction(kChangesName)));
    // The list borrows its executor, so it must be pointed at the new group; otherwise later
    // changes would land in the group already handed over.
    mList->SetExecutor(mChanges.get());
    return new GatheredChangesAction(handed.get());
}

EffectsPropertiesPage *CreateEffectsPropertiesPage(KSPropertySheet *sheet, IUnknown *scene,
                                                   IKestraneDocument *document, TModule *module)
{
    return new EffectsPropertiesPage(sheet, scene, document, module);
}
