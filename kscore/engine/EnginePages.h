#pragma once
// The show's submaster pages and button pages on the engine. The submaster-page chooser (an index adjuster
// class keyed "SubPages" over the page container) loads the page it names into the 32 live submasters:
// submaster i plays entry i's scene. The loaded page is kept as the page itself, not its position, so
// pages added or removed before it leave it current (and a page removed while current is current again
// when an undo puts it back); a rebuild of the chooser's choices loads nothing and points the chooser at
// the loaded page again. The button manager keeps the button pages and their chooser. This part is the
// engine's adjuster site, which hosts both choosers; the engine answers for its IUnknown. It answers the
// model's submaster recordings as their ISubmasterPageEdits. GUI thread only.

#include "kscore/engine/ButtonManager.h"
#include "kscore/engine/ChoicesRebuiltWatch.h"
#include "kscore/engine/EngineContainers.h"
#include "kscore/engine/LightSourceTree.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/model/ISceneCue.h"
#include "kscore/model/ISubMasterPage.h"
#include "kscore/model/ISubmasterPageEdits.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IAdjusterFactory.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <vector>

class EnginePages final : public ComPart<AdjusterSite>, public ISubmasterPageEdits
{
public:
    static constexpr DWORD kSubPagesAdjusterId = 0x80118026;
    static constexpr DWORD kSubPagesMessageId = 0x82000026;

    // The choosers on this site over the containers' pages, the button pages registered with them; the
    // notifications go to the subject.
    EnginePages(IUnknown *controller, EngineContainers &containers, LightSourceTree &tree, ISubject &subject);

    // The chooser of submaster pages, whose changes load pages (see OnAdjusterChanged), borrowed; and the
    // index adjuster class behind it.
    IAdjuster *GetSubPages() const { return mSubPages.get(); }
    IAdjusterClass *GetSubPagesCollection() const { return mSubPagesClass.get(); }
    // Selects the name in the chooser, whose change loads the page; false, and the current page stays,
    // when the chooser does not offer the name.
    bool LoadSubmasterPage(const ORX::String &name);
    HRESULT GetCurrentSubmasterPageName(ORX::String *out);
    // The loaded page, borrowed; null when none is loaded or it left the container.
    ISubMasterPage *GetCurrentSubmasterPage();
    // The page at the index becomes the current one: submaster i plays entry i for every entry the page
    // has (the others keep what they play); -1 leaves every submaster dark. The observers hear
    // SubMasterPageChangedMsgId. False, and nothing changes, for an index that names no page.
    bool LoadSubmasterPageByIndex(LONG index);
    // "<>" leaves every submaster dark; another name loads the first page of that name. False, and
    // nothing changes, when no page has the name.
    bool LoadSubmasterPageByName(const ORX::String &name);
    // The position of the first page of that name; -1 when none has it.
    LONG FindSubmasterPage(const ORX::String &name);
    bool IsSubmasterPageNameFree(const ORX::String &name);
    // True when no page has that name or the page's entry holds no scene cue.
    bool IsSubmasterEntryEmpty(const ORX::String &page, DWORD entry);
    // "Create Submaster Page": appends a new page of 32 empty entries, named uniquely among the pages.
    COMPtr<IAction> CreateAddSubmasterPageAction(const ORX::String &name);
    // "Create Submaster Pages": one "Create Submaster Page" per name, in order, the names unique among the
    // pages and each other; none for no names.
    COMPtr<IAction> CreateSubmasterPagesAction(const std::vector<ORX::String> &names);
    // "Remove Submaster Page" takes out the page of that name; null when no page has it.
    COMPtr<IAction> CreateRemoveSubmasterPageAction(const ORX::String &name);
    // "Record Submaster": the cue into the entry of the page (see RecordSubMasterAction.h).
    COMPtr<IAction> CreateRecordSubMasterAction(LONG entryIndex, LONG pageIndex, ISceneCue *cue);

    // ISubmasterPageEdits. ReloadSubmaster: submaster i plays the scene of entry i of the current page
    // (none for an empty entry), then the observers hear SubMasterPageChangedMsgId with the cue; without a
    // current page, a submaster i or an entry i nothing happens.
    IContainer *GetSubmasterPageContainer() override
    {
        return mContainers.Get(EngineContainers::kSubmasterPages);
    }
    LONG GetCurrentSubmasterPageIndex() override;
    void ReloadSubmaster(DWORD entry) override;

    // The button pages and their chooser.
    ButtonManager &Buttons() { return mButtons; }
    // "Create new button page", appending a new page of 32 buttons named uniquely among the pages.
    COMPtr<IAction> CreateButtonPageAction(const ORX::String &name);

    // The choosers' changes, each offered first as a message to the framework's pre-processors (where
    // macro recording hears it): the submaster-page chooser loads the page it names; a change of the
    // button-page chooser tells the observers with ButtonsChangedMsgId. A rebuild of the choices is no
    // change of the operator's and is not offered.
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

    // The loaded page and the chooser's watch let go.
    void Shutdown();

private:
    // The entries of the submaster page at the position; null when there is no such page.
    COMPtr<IContainer> pageEntries(LONG position);
    // The page at the position becomes the current one (none for -1).
    void setCurrentPage(LONG position);
    // A new page's add action, named uniquely among the pages and the pending names, to which it adds its
    // own.
    COMPtr<IAction> addPageAction(const ORX::String &proposed, std::vector<ORX::String> &pending);

    EngineContainers &mContainers;
    LightSourceTree &mTree;
    ISubject &mSubject;
    COMPtr<IAdjusterClass> mSubPagesClass;
    COMPtr<IAdjuster> mSubPages;
    // A rebuild of the submaster-page chooser's choices loads no page.
    COMPtr<ChoicesRebuiltWatch> mSubPagesWatch;
    COMPtr<IUnknown> mCurrentSubmasterPage;
    // While the chooser is pointed at the loaded page after its choices were rebuilt.
    bool mRepointingSubPages = false;
    ButtonManager mButtons{*this};
};
