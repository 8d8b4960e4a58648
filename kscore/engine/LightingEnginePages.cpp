// The engine's submaster pages, effects, sequences and button pages: lookups, the choosers' changes and
// the undoable edits of their containers.

#include "kscore/engine/ButtonPage.h"
#include "kscore/engine/EngineContainerActions.h"
#include "kscore/engine/IEffect.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Sequence.h"
#include "kscore/engine/SubMasterPage.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "zaf/client/CompositeAction.h"

namespace {

constexpr WORD kButtonsChangedNumber = 16;
// The chooser's text that means no page at all.
const ORX::String kNoPage("<>");

// The page's name; empty for an item that is no page.
ORX::String PageName(IContainer *pages, DWORD position)
{
    ORX::String name;
    COMPtr<ISubMasterPage> page;
    if (SUCCEEDED(pages->GetItemAs(position, ISubMasterPage::iid, page.putVoid())) && page)
        page->GetName(&name);
    return name;
}

} // namespace

DWORD ButtonsChangedMsgId()
{
    return ShowNotifyId(kButtonsChangedNumber);
}

LONG LightingEngine::FindSubmasterPage(const ORX::String &name)
{
    IContainer *pages = mContainers[kSubmasterPages].get();
    DWORD count = 0;
    if (!pages || FAILED(pages->GetCount(&count)))
        return -1;
    for (DWORD position = 0; position < count; ++position)
        if (PageName(pages, position) == name)
            return static_cast<LONG>(position);
    return -1;
}

bool LightingEngine::IsSubmasterPageNameFree(const ORX::String &name)
{
    return FindSubmasterPage(name) < 0;
}

bool LightingEngine::IsSubmasterEntryEmpty(const ORX::String &page, DWORD entry)
{
    const LONG position = FindSubmasterPage(page);
    if (position < 0)
        return true;
    COMPtr<IContainer> entries = pageEntries(position);
    COMPtr<ISceneCue> cue;
    return !entries || FAILED(entries->GetItemAs(entry, ISceneCue::iid, cue.putVoid())) || !cue;
}

bool LightingEngine::LoadSubmasterPageByName(const ORX::String &name)
{
    const LONG index = name == kNoPage ? -1 : FindSubmasterPage(name);
    if (index < 0 && name != kNoPage)
        return false;
    return LoadSubmasterPageByIndex(index);
}

bool LightingEngine::LoadSubmasterPage(const ORX::String &name)
{
    // The chooser selects only a name it offers, and its change loads the page (OnAdjusterChanged). A
    // name it does not offer leaves the current page as it was rather than claiming a page not loaded.
    if (!mSubPages || mSubPages->SetText(name, 0) != S_OK)
        return false;
    LONG selected = -1;
    mSubPages->GetSelectedIndex(&selected);
    setCurrentPage(selected);
    return true;
}

HRESULT LightingEngine::GetCurrentSubmasterPageName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    if (!mSubPages)
        return E_FAIL;
    return mSubPages->GetText(out);
}

ISubMasterPage *LightingEngine::GetCurrentSubmasterPage()
{
    IContainer *pages = mContainers[kSubmasterPages].get();
    const LONG position = currentPagePosition();
    if (!pages || position < 0)
        return nullptr;
    COMPtr<ISubMasterPage> page;
    pages->GetItemAs(static_cast<DWORD>(position), ISubMasterPage::iid, page.putVoid());
    // Borrowed: the container keeps the page.
    return page.get();
}

COMPtr<IAction> LightingEngine::CreateAddSubmasterPageAction(const ORX::String &name)
{
    std::vector<ORX::String> pending;
    return addPageAction(name, pending);
}

COMPtr<IAction> LightingEngine::addPageAction(const ORX::String &proposed, std::vector<ORX::String> &pending)
{
    IContainer *pages = mContainers[kSubmasterPages].get();
    ORX::String name;
    if (!pages || UniqueNameFor(SubMasterPage::kObjectType, proposed, pending, &name) != S_OK)
        return {};
    pending.push_back(name);
    COMPtr<SubMasterPage> page(new SubMasterPage(name));
    return COMPtr<IAction>(new EngineContainerAddItemAction(ORX::String("Create Submaster Page"), pages,
                                                            static_cast<ISubMasterPage *>(page.get())));
}

COMPtr<IAction> LightingEngine::CreateSubmasterPagesAction(const std::vector<ORX::String> &names)
{
    COMPtr<CompositeAction> composite(new CompositeAction(ORX::String("Create Submaster Pages")));
    // Each page's name is unique among the pages and the pages made before it here.
    std::vector<ORX::String> pending;
    for (const ORX::String &name : names)
        if (COMPtr<IAction> add = addPageAction(name, pending))
            composite->Add(add.get());
    return COMPtr<IAction>(composite.get());
}

COMPtr<IAction> LightingEngine::CreateDeleteEffectAction(IUnknown *effect)
{
    IContainer *effects = mContainers[kEffects].get();
    LONG position = -1;
    if (!effect || !effects || FAILED(effects->IndexOf(effect, &position)) || position < 0)
        return {};
    // An effect that composites or cues still hold stays.
    if (COMPtr<IEffect> used = QueryAs<IEffect>(effect); used && used->GetUseCount() != 0)
        return {};
    ORX::String name("Delete Effect: ");
    if (COMPtr<INameableObject> named = QueryAs<INameableObject>(effect))
        if (const IAutoORXString *text = named->GetName())
            name += *text;
    return COMPtr<IAction>(new EngineContainerRemoveItemAction(name, effects, static_cast<DWORD>(position)));
}

COMPtr<ISequence> LightingEngine::newSequence(const ORX::String &proposed, std::vector<ORX::String> &pending)
{
    ORX::String name;
    if (UniqueNameFor(Sequence::kObjectType, proposed, pending, &name) != S_OK)
        return {};
    pending.push_back(name);
    return COMPtr<ISequence>(CreateSequence(mChannelMap.get(), name));
}

COMPtr<ISequence> LightingEngine::NewSequence(const ORX::String &name)
{
    std::vector<ORX::String> pending;
    return newSequence(name, pending);
}

COMPtr<IAction> LightingEngine::CreateSequencesAction(const std::vector<ORX::String> &names)
{
    COMPtr<CompositeAction> composite(new CompositeAction(ORX::String("Create Sequences")));
    std::vector<ORX::String> pending;
    for (const ORX::String &name : names)
        if (COMPtr<ISequence> sequence = newSequence(name, pending))
            if (COMPtr<IAction> add = CreateAddEffectAction(sequence.get()))
                composite->Add(add.get());
    return COMPtr<IAction>(composite.get());
}

ISequence *LightingEngine::GetSequence(DWORD n)
{
    IContainer *effects = mContainers[kEffects].get();
    DWORD count = 0;
    if (!effects || FAILED(effects->GetCount(&count)))
        return nullptr;
    DWORD seen = 0;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<ISequence> sequence;
        if (FAILED(effects->GetItemAs(i, ISequence::iid, sequence.putVoid())) || !sequence)
            continue;
        // Borrowed: the container keeps the sequence.
        if (seen++ == n)
            return sequence.get();
    }
    return nullptr;
}

COMPtr<IAction> LightingEngine::CreateButtonPageAction(const ORX::String &name)
{
    ORX::String unique;
    if (UniqueNameFor(ButtonPage::kObjectType, name, &unique) != S_OK)
        return {};
    return mButtons.CreateNewButtonPageAction(unique);
}

void LightingEngine::OnAdjusterChanged(IAdjuster *adjuster, bool)
{
    if (adjuster && adjuster == mButtons.Chooser())
        Notify(ButtonsChangedMsgId(), nullptr);
    if (!adjuster || adjuster != mSubPages.get() || mRepointingSubPages)
        return;
    // Pages added, removed or renamed rebuild the choices: that selects nothing, and reloading whatever
    // page now stands at the chooser's position would change the stage behind the operator's back. The
    // chooser is pointed at the loaded page again where that page now stands.
    if (mSubPagesWatch && mSubPagesWatch->Take())
    {
        const LONG position = currentPagePosition();
        LONG selected = -1;
        if (position >= 0 && SUCCEEDED(adjuster->GetSelectedIndex(&selected)) && selected != position)
        {
            mRepointingSubPages = true;
            adjuster->SelectIndex(position);
            mRepointingSubPages = false;
        }
        return;
    }
    ORX::String text;
    if (SUCCEEDED(adjuster->GetText(&text)))
        LoadSubmasterPageByName(text);
}
