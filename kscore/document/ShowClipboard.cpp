#include "kscore/document/ShowClipboard.h"

#include "kscore/document/DocumentActions.h"
#include "zaf/client/FrameworkServices.h"

ShowClipboard::ShowClipboard(IUnknown *controller, IExecutor *executor)
    : ComPart(controller), mExecutor(executor)
{
    CreateContainer(mItems.put());
}

HRESULT ShowClipboard::CopyToClipboard(IClipboardItem *item)
{
    if (!item)
        return E_POINTER;
    if (!mItems)
        return S_FALSE;
    return run(new CopyToClipboardAction(mItems.get(), item));
}

IClipboardItem *ShowClipboard::GetClipboardItem()
{
    DWORD count = 0;
    if (!mItems || mItems->GetCount(&count) != S_OK || count == 0)
        return nullptr;
    COMPtr<IClipboardItem> item;
    mItems->GetItemAs(count - 1, IClipboardItem::iid, item.putVoid());
    // The container keeps the item alive.
    return item.get();
}

HRESULT ShowClipboard::CopySceneToClipboard(IScene *scene, bool levels, bool attributes)
{
    if (!scene)
        return E_POINTER;
    COMPtr<ISceneSelection> selection;
    if (FAILED(scene->CreateSelection(0, nullptr, levels, attributes, selection.put())) || !selection)
        return S_FALSE;
    return CopyObjectToClipboard(selection.get());
}

HRESULT ShowClipboard::CopyObjectToClipboard(IUnknown *object)
{
    const COMPtr<IClipboardItem> item(object, IClipboardItem::iid);
    if (!item)
        return S_FALSE;
    return CopyToClipboard(item.get());
}

HRESULT ShowClipboard::PasteToScenes(IContainer *scenes)
{
    // Nothing to paste: the action would do nothing, and the history would not keep it.
    if (!GetClipboardItem())
        return S_FALSE;
    return run(new PasteFromClipboard(this, scenes));
}

HRESULT ShowClipboard::run(IAction *action)
{
    const COMPtr<IAction> held(action);
    // The history answers nothing about the action; that it was made and handed over is the success.
    if (mExecutor)
        mExecutor->Execute(action);
    else
    {
        SHORT flags = 0;
        action->Execute(&flags);
    }
    return S_OK;
}
