#include "kscore/document/DocumentActions.h"

#include "kscore/engine/CompositeLightSource.h"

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
    mBefore.clear();
    IClipboardItem *item = mClipboard ? mClipboard->GetClipboardItem() : nullptr;
    if (!item)
        return false;
    if (!item->SupportsKind(IClipboardItem::kPasteIntoScenes))
        return true;
    COMPtr<ISceneSelection> selection(item, ISceneSelection::iid);
    if (!selection)
        return true;
    for (const COMPtr<IScene> &scene : mScenes)
    {
        SceneDataPtr before(SceneData::Create(scene->GetChannelMap()));
        if (before && scene->GetValues(*before) != S_OK)
            before.reset();
        scene->ApplySelection(selection.get());
        mBefore.push_back(std::move(before));
    }
    return true;
}

void PasteFromClipboard::UndoIt()
{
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
        return mPalette->InsertAt(PositionFor(mPalette.get(), mPlace), mCue.get()) == S_OK;
    }
    mDoneOnce = mPalette->Append(mCue.get()) == S_OK;
    return mDoneOnce;
}

void AddToCuePallete::UndoIt()
{
    mTakenOut = false;
    // The latest place of the cue: the one this action appended, when an earlier action added it too.
    DWORD count = 0;
    mPalette->GetCount(&count);
    for (DWORD i = count; i-- > 0;)
    {
        COMPtr<IUnknown> item;
        if (mPalette->GetItem(i, item.put()) == S_OK && IdentityOf(item.get()).get() == mCue.get())
        {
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
    : ActionBase("Change fixture type"), mFixture(fixture),
      mOldType(fixture ? fixture->GetFixtureClass() : nullptr), mNewType(type)
{
    SetDiagnosticName("ChangeFixture");
}

ChangeFixture::~ChangeFixture() = default;

bool ChangeFixture::DoIt()
{
    if (!mFixture || !mNewType)
        return false;
    mFixture->SetFixtureClass(mNewType.get());
    return true;
}

void ChangeFixture::UndoIt()
{
    mFixture->SetFixtureClass(mOldType.get());
}

RenumberUnitsAction::RenumberUnitsAction(const std::vector<COMPtr<IFixture>> &fixtures,
                                         const std::vector<DWORD> &numbers)
    : ActionBase("Renumber units"), mNumbers(numbers)
{
    SetDiagnosticName("RenumberUnitsAction");
    const std::size_t count = std::min(fixtures.size(), numbers.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        mFixtures.push_back(fixtures[i]);
        mOldNumbers.push_back(fixtures[i] ? fixtures[i]->GetUnitNumber() : 0);
    }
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
    for (std::size_t i = 0; i < mFixtures.size(); ++i)
        if (mFixtures[i])
            mFixtures[i]->SetUnitNumber(numbers[i]);
}
