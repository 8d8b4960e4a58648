// The show's edits that the document answers through IKestraneDocument. An edit whose action or window
// is not there yet answers E_NOTIMPL, so a caller can tell the user why nothing happened.

#include "kscore/document/KestraneDocument.h"

#include "kscore/document/DocumentActions.h"
#include "kscore/document/objects/ToDoItem.h"
#include "kscore/engine/IEffectClass.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Mimic.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/engine/Scene.h"
#include "kscore/lib/naming/NameRules.h"
#include "kscore/lib/naming/ReNameAction.h"
#include "kscore/model/SceneData.h"
#include "zaf/interfaces/INameableObject.h"

namespace {
// The longest name the rename prompt takes, as for the names of new objects.
constexpr DWORD kRenameWidth = 32;
} // namespace

// Channel edits.

HRESULT KestraneDocument::OrganizeChannels(const std::vector<DWORD> &order)
{
    mEngineEdits->OrganizeChannels(order);
    return S_OK;
}

HRESULT KestraneDocument::MoveChannel(DWORD from, DWORD to)
{
    mEngineEdits->MoveChannel(from, to);
    return S_OK;
}

HRESULT KestraneDocument::SetChannelName(DWORD channel, const ORX::String &name)
{
    mEngineEdits->SetChannelName(channel, name);
    return S_OK;
}

HRESULT KestraneDocument::SetChannelNames(const std::vector<DWORD> &channels,
                                          const std::vector<ORX::String> &names)
{
    mEngineEdits->SetChannelNames(channels, names);
    return S_OK;
}

// The show's clipboard and palette.

HRESULT KestraneDocument::AddCueToPalette(ICue *cue)
{
    return mProtection.Guard(ProtectedEdit::AddCueToPalette, [&] {
        // The test sits inside the lambda, so it is reached only when Guard runs the edit.
        if (!cue || !mCuePalette)
            return E_POINTER;
        // The temporary COMPtr lives to the end of this statement, so the action stays alive
        // throughout the call.
        ExecuteAction(COMPtr<IAction>(new AddToCuePallete(mCuePalette.get(), cue)).get());
        return S_OK;
    });
}

HRESULT KestraneDocument::CopySceneToClipboard(IScene *scene, bool intensities, bool others)
{
    return mProtection.Guard(ProtectedEdit::CopySceneToClipboard, [&] {
        return mShowClipboard->CopySceneToClipboard(scene, intensities, others);
    });
}

HRESULT KestraneDocument::CopyObjectToClipboard(IUnknown *object)
{
    return mProtection.Guard(ProtectedEdit::CopyObjectToClipboard,
                             [&] { return mShowClipboard->CopyObjectToClipboard(object); });
}

HRESULT KestraneDocument::PasteToScenes(IContainer *scenes)
{
    return mProtection.Guard(ProtectedEdit::PasteToScenes,
                             [&] { return mShowClipboard->PasteToScenes(scenes); });
}

// Engine edits.

HRESULT KestraneDocument::AddEffect(IUnknown *effect)
{
    // Passes on the HRESULT of the engine edits, where the channel edits above answer S_OK for
    // each call.
    return mEngineEdits->AddEffect(effect);
}

HRESULT KestraneDocument::DeleteEffect(IUnknown *effect)
{
    return mEngineEdits->DeleteEffect(effect);
}

HRESULT KestraneDocument::CreateSubmasterPage(const ORX::String &name)
{
    return mEngineEdits->CreateSubmasterPage(name);
}

HRESULT KestraneDocument::RemoveSubmasterPage(const ORX::String &name)
{
    return mEngineEdits->RemoveSubmasterPage(name);
}

bool KestraneDocument::HasSubmasterPage(const ORX::String &name)
{
    return mEngineEdits->HasSubmasterPage(name);
}

HRESULT KestraneDocument::SetAttributeProfile(DWORD attributeKey, IProfile *profile)
{
    return mEngineEdits->SetAttributeProfile(attributeKey, profile);
}

HRESULT KestraneDocument::SetSelectionProfile(IProfile *profile)
{
    return mEngineEdits->SetSelectionProfile(profile);
}

HRESULT KestraneDocument::ClearAttributes()
{
    return mEngineEdits->ClearAttributes();
}

HRESULT KestraneDocument::SetCurrentObject(IUnknown *object)
{
    mEngineEdits->SetCurrentObject(object);
    return S_OK;
}

HRESULT KestraneDocument::SetBlindCurrentObject(IUnknown *object)
{
    // The same engine edit as in SetCurrentObject, told apart only by the second argument.
    mEngineEdits->SetCurrentObject(object, true);
    return S_OK;
}

HRESULT KestraneDocument::SetPreview(SHORT on)
{
    // Any non-zero value switches the preview on, so 1 and VARIANT_TRUE, which is -1, mean the
    // same.
    mEngineEdits->SetPreview(on != 0);
    return S_OK;
}

// Hands out a copy of the mimic's output as raw bytes. The vector is cleared before the engine is
// looked for, so a call that fails after that leaves it empty rather than holding old levels.
HRESULT KestraneDocument::GetMimicLevels(std::vector<BYTE> *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    if (!mEngine)
        return E_UNEXPECTED;
    // The block is created on the engine's own channel map, so that its layout matches the output
    // copied into it.
    SceneDataPtr copy(SceneData::Create(&mEngine->Channels()));
    if (!copy)
        return E_OUTOFMEMORY;
    mEngine->Tree().GetMimic().CopyOutput(*copy);
    // The values belong to the local block, which goes when the method returns; the caller
    // therefore gets bytes of its own.
    out->assign(copy->Values(), copy->Values() + copy->ValueBytes());
    return S_OK;
}

// Objects, windows and dialogs.

HRESULT KestraneDocument::AddToDoItem(const ORX::String &text)
{
    if (!mToDoItems)
        return E_UNEXPECTED;
    COMPtr<ToDoItem> item(new ToDoItem(text));
    ORX::String name("Add to-do item");
    // The list makes the insert action and ExecuteAction runs it, so the new item goes in the way
    // the document's other actions do. Without an action nothing is inserted and the caller gets
    // E_FAIL.
    COMPtr<IAction> add(mToDoItems->CreateInsertAction(&name, -1, static_cast<IToDoItem *>(item.get())));
    if (!add)
        return E_FAIL;
    return ExecuteAction(add.get());
}

// Prompts for a new name until one is accepted or the user gives up. S_FALSE means that nothing
// was renamed, which covers an index that names no object, a cancelled prompt and an unchanged
// name; E_NOTIMPL means that there is no prompt to show.
HRESULT KestraneDocument::RenameObject(LONG type, LONG index)
{
    COMPtr<IIndex> container;
    COMPtr<INameableObject> item;
    // The sign is tested first because the cast further on would turn -1 into 4294967295.
    if (index < 0 || FAILED(mObjects.GetContainer(type, container.put())) || !container ||
        FAILED(container->GetItemAs(static_cast<DWORD>(index), INameableObject::iid, item.putVoid())) ||
        !item)
        return S_FALSE;
    const OperatorWindowOpeners *openers = GetWindowOpeners();
    if (!openers || !openers->textPrompt)
        return E_NOTIMPL;
    ORX::String typeName;
    mObjects.GetTypeName(type, &typeName);
    const ORX::String question = ORX::String("New ") + typeName + ORX::String(" name:");
    const IAutoORXString *present = item->GetName();
    // An object without a name counts as one with an empty name. This copy stays as it is for the
    // comparison below, while name takes what the user types.
    const ORX::String original = present ? *present : ORX::String();
    ORX::String name = original;
    // The notice window is optional: without it a refused name simply brings the prompt up again.
    const auto notice = [&](const ORX::String &text) {
        if (openers->notice)
            openers->notice(parentWindow(), text);
    };
    // Left only by a return. A refused name stays in name, so the next prompt starts from what was
    // typed and not from the object's present name.
    for (;;)
    {
        // Any answer but 1 gives up the rename.
        if (openers->textPrompt(parentWindow(), ORX::String("Rename"), question, name, kRenameWidth,
                                kTextPromptLimit) != 1)
            return S_FALSE;
        // The object's own name is held by no other object: OK on it changes nothing.
        if (name == original)
            return S_FALSE;
        // A name that shows nothing could not be told from no name in the lists that show it.
        if (!HasVisibleCharacter(name))
            notice(ORX::String(kNameWithoutVisibleCharacters));
        else if (mObjects.IsNameUnique(type, name))
            return ExecuteAction(
                COMPtr<IAction>(new ReNameIndexItemAction(container.get(), static_cast<DWORD>(index), name))
                    .get());
        else
            notice(ORX::String("The ") + typeName + ORX::String(" ") + name +
                   ORX::String(" is already used. "));
    }
}

// Lets the user choose a kind of effect, has that kind create one, names it and hands it to
// AddEffect. Nothing is added to the show before that last call, so the earlier returns leave it
// as it was.
HRESULT KestraneDocument::NewEffectFromSelection(HWND parent)
{
    const OperatorWindowOpeners *openers = GetWindowOpeners();
    if (!openers || !openers->chooseEffectType)
        return E_NOTIMPL;
    if (!mEngine)
        return E_UNEXPECTED;
    COMPtr<IEffectClass> kind;
    // Only S_OK together with a kind counts as a choice; S_FALSE, though a success code, ends here
    // without an error.
    if (openers->chooseEffectType(parent, kind.put()) != S_OK || !kind)
        return S_FALSE;
    // The kind is handed how many attributes the mimic has selected; the kinds there are make their effect
    // on the whole channel map whatever the selection.
    std::vector<DWORD> attributes;
    // Only the size of this list is used below; which attributes are in it makes no difference
    // here.
    mMimicFace->GetSelectedAttributes(&attributes);
    COMPtr<IEffect> effect;
    if (FAILED(kind->CreateEffect(GetChannelMap(), static_cast<DWORD>(attributes.size()), 0, effect.put())) ||
        !effect)
        return E_FAIL;
    // The name is set before the effect is added, so the effect arrives in the show already named.
    // An effect that cannot be named, or for which no unique name is found, is still added and
    // keeps the name it was created with.
    ORX::String name;
    if (COMPtr<INameableObject> named = QueryAs<INameableObject>(effect.get());
        named && mObjects.MakeUniqueName(Scene::kEffectObjectType, &name) == S_OK)
        named->SetName(&name);
    return AddEffect(effect.get());
}

HRESULT KestraneDocument::ShowChannelProperties(HWND parent, DWORD flag)
{
    const OperatorWindowOpeners *openers = GetWindowOpeners();
    if (!openers || !openers->channelProperties)
        return E_NOTIMPL;
    // The answer of the window is handed back unchanged, and any non-zero flag reaches it as true.
    return openers->channelProperties(parent, static_cast<IKestraneDocument *>(this), flag != 0);
}
