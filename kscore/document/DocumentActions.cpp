/*
 * Carries out the show document's small edits as actions that can be done, undone and done again.
 * Constructors collect the objects and, where possible, the old state; DoIt applies the change and
 * UndoIt puts the old state back. Actions on several objects keep parallel vectors in which one
 * index means the same object, so entries must be added or dropped in all of them together. A redo
 * runs DoIt again, so paste takes new snapshots and re-record makes new clones, while the palette
 * action has a separate path for it.
 */
#include "kscore/document/DocumentActions.h"

#include "kscore/engine/CompositeLightSource.h"
#include "kscore/model/CompartmentPatchActions.h"

#include <algorithm>

namespace {

// The level an attached effect joins a scene with: every child renders at full level whatever its own.
constexpr BYTE kAttachedLevel = 255;

ORX::String CopyName(IClipboardItem *item)
{
    ORX::String name;
    if (item)
        item->GetName(&name);
    return ORX::String("Copy ") + name;
}

// The object's identity, to find it in a container that stores identities.
COMPtr<IUnknown> IdentityOf(IUnknown *object)
{
    // COM returns the same IUnknown pointer for an object whichever interface is asked, so
    // identities can be compared as plain pointers.
    return COMPtr<IUnknown>(object, IID_IUnknown);
}

} // namespace

CopyToClipboardAction::CopyToClipboardAction(IContainer *clipboard, IClipboardItem *item)
    : ActionBase(CopyName(item))
{
    SetDiagnosticName("CopyToClipboardAction");
    if (clipboard && item)
    {
        ORX::String name = Name();
        // Index -1 asks for the end of the list. Without a clipboard or an item mInsert stays
        // null, and DoIt then returns false.
        mInsert = COMPtr<IAction>(clipboard->CreateInsertAction(&name, -1, item));
    }
}

CopyToClipboardAction::~CopyToClipboardAction() = default;

bool CopyToClipboardAction::DoIt()
{
    SHORT flags = 0;
    return mInsert && mInsert->Execute(&flags) == S_OK;
}

void CopyToClipboardAction::UndoIt()
{
    SHORT flags = 0;
    if (mInsert)
        mInsert->Undo(&flags);
}

PasteFromClipboard::PasteFromClipboard(IKestraneClipboard *clipboard, IContainer *scenes)
    : ActionBase("Paste"), mClipboard(clipboard)
{
    SetDiagnosticName("PasteFromClipboard");
    DWORD count = 0;
    if (scenes)
        scenes->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IScene> scene;
        if (scenes->GetItemAs(i, IScene::iid, scene.putVoid()) == S_OK && scene)
            mScenes.push_back(scene);
    }
}

PasteFromClipboard::~PasteFromClipboard() = default;

bool PasteFromClipboard::DoIt()
{
    // Snapshots of an earlier run are dropped first, so a redo followed by an undo restores the
    // values found at the redo.
    mBefore.clear();
    IClipboardItem *item = mClipboard ? mClipboard->GetClipboardItem() : nullptr;
    if (!item)
        return false;
    // Returning true here leaves mBefore empty, so the undo of such a paste changes nothing.
    if (!item->SupportsKind(IClipboardItem::kPasteIntoScenes))
        return true;
    COMPtr<ISceneSelection> selection(item, ISceneSelection::iid);
    if (!selection)
        return true;
    for (const COMPtr<IScene> &scene : mScenes)
    {
        // The snapshot has to be taken before ApplySelection changes the scene.
        SceneDataPtr before(SceneData::Create(scene->GetChannelMap()));
        if (before && scene->GetValues(*before) != S_OK)
            before.reset();
        scene->ApplySelection(selection.get());
        // A null snapshot is stored too: leaving it out would shift the later entries, and UndoIt
        // would give scenes each other's values.
        mBefore.push_back(std::move(before));
    }
    return true;
}

void PasteFromClipboard::UndoIt()
{
    // Runs over the snapshots, not the scenes, since there are none when DoIt pasted nothing. A
    // scene whose values could not be read is passed over.
    for (std::size_t i = 0; i < mBefore.size(); ++i)
        if (mBefore[i])
            mScenes[i]->SetValues(*mBefore[i]);
    mBefore.clear();
}

ReRecordScenes::ReRecordScenes(const std::vector<COMPtr<SceneCue>> &cues, IScene *source)
    : ActionBase("Re-record"), mSource(source)
{
    SetDiagnosticName("ReRecordScenes");
    for (const COMPtr<SceneCue> &cue : cues)
    {
        if (!cue)
            continue;
        COMPtr<IScene> old;
        cue->GetScene(old.put());
        // The cue and its old scene are added together, even when that scene is null, so the two
        // vectors keep the same indices.
        mCues.push_back(cue);
        mOldScenes.push_back(old);
    }
}

ReRecordScenes::~ReRecordScenes() = default;

bool ReRecordScenes::DoIt()
{
    if (!mSource)
        return false;
    for (std::size_t i = 0; i < mCues.size(); ++i)
    {
        COMPtr<IScene> clone;
        if (mSource->Clone(clone.put()) != S_OK || !clone)
            return false;
        // New levels, the same cue: the effects attached to the cue's scene stay attached to it.
        const COMPtr<ICompositeLightSource> children = QueryAs<ICompositeLightSource>(clone.get());
        for (const COMPtr<ILightSource> &child : ChildrenOf(mOldScenes[i].get()))
            if (children)
                children->AddChild(child.get(), kAttachedLevel);
        // The cue gets the clone only after the effects have been attached to it.
        mCues[i]->SetScene(clone.get());
    }
    return true;
}

void ReRecordScenes::UndoIt()
{
    // A cue that had no scene keeps its clone: a cue cannot be left without one.
    for (std::size_t i = 0; i < mCues.size(); ++i)
        if (mOldScenes[i])
            mCues[i]->SetScene(mOldScenes[i].get());
}

AddToCuePallete::AddToCuePallete(IContainer *palette, IUnknown *cue)
    : ActionBase("Add cue to cue pallete"), mPalette(palette), mCue(IdentityOf(cue))
{
    SetDiagnosticName("AddToCuePallete");
}

AddToCuePallete::~AddToCuePallete() = default;

bool AddToCuePallete::DoIt()
{
    if (!mPalette || !mCue)
        return false;
    if (mDoneOnce)
    {
        // A redo: only a cue this action's undo took out comes back.
        if (!mTakenOut)
            return false;
        mTakenOut = false;
        // The remembered place is turned into an index against the palette as it stands now, as
        // other edits may have moved its neighbours.
        return mPalette->InsertAt(PositionFor(mPalette.get(), mPlace), mCue.get()) == S_OK;
    }
    // Set only when the append succeeds, so a failed first run is tried again as an append and not
    // taken for a redo.
    mDoneOnce = mPalette->Append(mCue.get()) == S_OK;
    return mDoneOnce;
}

void AddToCuePallete::UndoIt()
{
    // Cleared before the search, so a cue that is not found or cannot be detached stays out of
    // reach of the redo.
    mTakenOut = false;
    // The latest place of the cue: the one this action appended, when an earlier action added it too.
    DWORD count = 0;
    mPalette->GetCount(&count);
    // The test comes before the decrement, which suits the unsigned index: a count of 3 visits 2,
    // 1, 0, and a count of 0 visits nothing.
    for (DWORD i = count; i-- > 0;)
    {
        COMPtr<IUnknown> item;
        if (mPalette->GetItem(i, item.put()) == S_OK && IdentityOf(item.get()).get() == mCue.get())
        {
            // The place must be read while the cue is still at i; it is kept in mPlace only once
            // the detach has succeeded.
            const ContainerPlace place = PlaceOf(mPalette.get(), i);
            COMPtr<IUnknown> taken;
            if (mPalette->Detach(i, taken.put()) != S_OK)
                return;
            mPlace = place;
            mTakenOut = true;
            return;
        }
    }
}

ChangeFixture::ChangeFixture(IFixture *fixture, IFixtureClass *type)
    : ChangeFixture(nullptr, {COMPtr<IFixture>(fixture)}, type)
{
}

ChangeFixture::ChangeFixture(IEditEngine *engine, const std::vector<COMPtr<IFixture>> &fixtures,
                             IFixtureClass *type)
    : ActionBase("Change fixture type"), mEngine(engine), mNewType(type)
{
    SetDiagnosticName("ChangeFixture");
    for (const COMPtr<IFixture> &fixture : fixtures)
        if (fixture)
        {
            mFixtures.push_back(fixture);
            // Null fixtures are skipped for both vectors, so mOldTypes[i] stays the type of
            // mFixtures[i].
            mOldTypes.emplace_back(fixture->GetFixtureClass());
        }
}

ChangeFixture::~ChangeFixture() = default;

// Tries the change on paper: it collects the channels the chosen lights are on, groups every light
// of those channels, then looks for a channel whose lights would differ in type. If a channel
// holds two lights of type X and only one is to become Y, the change is refused; with both chosen
// it passes. The first such channel is the one named. Without an engine, its map or a type there
// is nothing to test and the answer is empty.
ORX::String ChangeFixture::Refusal(IEditEngine *engine, const std::vector<COMPtr<IFixture>> &fixtures,
                                   IFixtureClass *type)
{
    ChannelMap *map = engine ? engine->GetChannelMap() : nullptr;
    IContainer *all = engine ? engine->GetCompartmentContainer() : nullptr;
    if (!map || !all || !type)
        return {};
    const auto chosen = [&](IFixtureComp *compartment) {
        COMPtr<IFixture> fixture;
        if (!compartment || FAILED(compartment->GetFixture(fixture.put())) || !fixture)
            return false;
        return std::any_of(fixtures.begin(), fixtures.end(),
                           [&](const COMPtr<IFixture> &f) { return f.get() == fixture.get(); });
    };
    // Each light's type once the change is made.
    const auto typeAfter = [&](IFixtureComp *compartment) {
        return chosen(compartment) ? COMPtr<IFixtureClass>(type) : TypeOfCompartment(compartment);
    };
    // The lights of every channel a chosen light is on, in the show's order.
    std::vector<DWORD> channels;
    // These pointers are borrowed; the compartments vector below holds the references while they
    // are used.
    std::vector<std::vector<IFixtureComp *>> lights;
    DWORD count = 0;
    all->GetCount(&count);
    std::vector<COMPtr<IFixtureComp>> compartments;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> compartment;
        if (SUCCEEDED(all->GetItemAs(i, IFixtureComp::iid, compartment.putVoid())) && compartment)
            compartments.push_back(compartment);
    }
    for (const COMPtr<IFixtureComp> &compartment : compartments)
    {
        const DWORD id = map->GetCompartmentChannelId(compartment.get());
        // Lights without a channel are left out, and a channel shared by several chosen lights is
        // listed once.
        if (id != kNoIndex && chosen(compartment.get()) &&
            std::find(channels.begin(), channels.end(), id) == channels.end())
            channels.push_back(id);
    }
    lights.resize(channels.size());
    for (const COMPtr<IFixtureComp> &compartment : compartments)
    {
        // An unpatched light's kNoIndex is never in the channel list, so the search passes it by.
        const auto at =
            std::find(channels.begin(), channels.end(), map->GetCompartmentChannelId(compartment.get()));
        if (at != channels.end())
            lights[static_cast<std::size_t>(at - channels.begin())].push_back(compartment.get());
    }
    for (std::size_t c = 0; c < channels.size(); ++c)
    {
        IFixtureComp *other = FirstOfAnotherType(lights[c], typeAfter);
        if (!other)
            continue;
        // Of the two types met, the one that is not the new type is a light's that is not chosen.
        COMPtr<IFixtureClass> kept = typeAfter(lights[c].front());
        // With lights Y (chosen) and X, the front one gives the new type Y, so the other's X is
        // the one to name; in the order X, Y the front one is already right.
        if (kept.get() == type)
            kept = typeAfter(other);
        ORX::String newName;
        ORX::String keptName;
        type->GetName(&newName);
        if (kept)
            kept->GetName(&keptName);
        // The map's index counts from 0 and the user's channels from 1, so index 11 is shown as
        // channel 12.
        return "These lights cannot be changed to a \"" + newName + "\": " + OneTypePerChannel() +
               ", and channel " + ORX::String(std::to_string(map->ChannelIdToIndex(channels[c]) + 1)) +
               " also holds a \"" + keptName + "\" that is not chosen.";
    }
    return {};
}

bool ChangeFixture::DoIt()
{
    // Tested at every run, since the patch may have changed after the action was made; a refusal
    // comes before the first fixture is touched.
    if (mFixtures.empty() || !mNewType || !Refusal(mEngine, mFixtures, mNewType.get()).empty())
        return false;
    RefreshLockGuard refresh(mEngine);
    for (const COMPtr<IFixture> &fixture : mFixtures)
        fixture->SetFixtureClass(mNewType.get());
    relayOut();
    return true;
}

void ChangeFixture::UndoIt()
{
    RefreshLockGuard refresh(mEngine);
    for (std::size_t i = 0; i < mFixtures.size(); ++i)
        mFixtures[i]->SetFixtureClass(mOldTypes[i].get());
    relayOut();
}

void ChangeFixture::relayOut()
{
    if (!mEngine)
        return;
    // A channel takes its type's table at a layout: without one now, the lights would keep the old type's
    // attributes and addresses until some later edit or the next opening of the show laid them out again.
    mEngine->RebuildChannelLayout();
    // The notices follow the rebuild, so listeners that read the channels in response find the new
    // layout.
    mEngine->OnFixturesChanged();
    if (IContainer *compartments = mEngine->GetCompartmentContainer())
        compartments->NotifyReset();
}

RenumberUnitsAction::RenumberUnitsAction(const std::vector<COMPtr<IFixture>> &fixtures,
                                         const std::vector<DWORD> &numbers)
    : ActionBase("Renumber units"), mNumbers(numbers)
{
    SetDiagnosticName("RenumberUnitsAction");
    // The shorter list decides: three fixtures with two numbers renumber only the first two.
    const std::size_t count = std::min(fixtures.size(), numbers.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        mFixtures.push_back(fixtures[i]);
        // A null fixture gets a 0 as filler to keep the indices aligned; apply skips it, so the 0
        // is never set.
        mOldNumbers.push_back(fixtures[i] ? fixtures[i]->GetUnitNumber() : 0);
    }
    // The numbers were copied whole, so the surplus is cut here to match the fixtures.
    mNumbers.resize(count);
}

RenumberUnitsAction::~RenumberUnitsAction() = default;

bool RenumberUnitsAction::DoIt()
{
    apply(mNumbers);
    return true;
}

void RenumberUnitsAction::UndoIt()
{
    apply(mOldNumbers);
}

void RenumberUnitsAction::apply(const std::vector<DWORD> &numbers)
{
    // Serves both directions; the list passed in must be at least as long as mFixtures, which the
    // constructor ensures for the new and the old numbers.
    for (std::size_t i = 0; i < mFixtures.size(); ++i)
        if (mFixtures[i])
            mFixtures[i]->SetUnitNumber(numbers[i]);
}
