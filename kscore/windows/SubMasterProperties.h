#pragma once
// The properties of a submaster's entry on the loaded page: a modal sheet "Properties" whose "Scene" page
// renames the entry's scene cue and whose "Effects" page attaches effects to its scene. Everything changed
// on the sheet is one step of the show's undo history, "Modify Sub Master Cue Properties"; doing and
// undoing that step tell the submaster window through the engine's subject (SubMasterChangedMsgId) to read
// the names again. GUI thread.

#include "kscore/lib/windows/KSPropertySheet.h"

struct ICueInformation;
struct IKestraneDocument;
struct ISubject;
class ADJEdit;

class SubMasterPropertiesAction final : public CompositeAction
{
public:
    SubMasterPropertiesAction(LONG page, DWORD index, IKestraneDocument *show);

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    void Tell();

    // The engine outlives the show's undo history, which holds the action.
    ISubject *mSubject;
    LONG mPage;
    DWORD mIndex;
};

namespace SubMasterScenePageId {
enum : int
{
    Name = 1089,
};
} // namespace SubMasterScenePageId

class SubMasterScenePage final : public KSPropertyPageBase
{
public:
    SubMasterScenePage(KSPropertySheet *sheet, ICueInformation *cue, TModule *module = nullptr);
    ~SubMasterScenePage() override;

    // The entry's name from when the page was made to its name now.
    IAction *MakeChangeAction() override;

private:
    ADJEdit *mName;
    COMPtr<ICueInformation> mCue;
    ORX::String mOpeningName;
};

// Opens the sheet over the parent for the submaster's entry of the loaded page (page is the loaded page's
// index). Without a loaded page, or for an entry without a recorded scene, a message box says so instead.
void ShowSubMasterProperties(TWindow *parent, IKestraneDocument *show, LONG page, DWORD index);
