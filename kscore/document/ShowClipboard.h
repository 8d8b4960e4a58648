#pragma once
// The show's own clipboard of show objects (not the system clipboard): a framework container whose last
// item is the current one, the show's IKestraneClipboard face over it, and the show's copy and paste
// operations, each an undoable action run through the show's undo history. The face answers for the show
// (the controller). The clipboard is not saved with the show. GUI thread.

#include "kscore/engine/IScene.h"
#include "kscore/engine/IShowClipboard.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"

class ShowClipboard final : public ComPart<IKestraneClipboard>
{
public:
    // An empty clipboard (the framework makes its container: without one nothing is ever copied); the
    // actions run through the executor, borrowed: the show's undo history, which lives as long as the show
    // and answers for it, so a reference here would keep the show alive (none: each runs once, not
    // undoable).
    ShowClipboard(IUnknown *controller, IExecutor *executor);

    // "Copy " and the item's name, through the history; E_POINTER for no item, S_FALSE when nothing was
    // copied (no framework container).
    HRESULT CopyToClipboard(IClipboardItem *item) override;
    // The newest item, no reference added; null while the clipboard is empty.
    IClipboardItem *GetClipboardItem() override;

    // A selection of every attribute of the scene, which a paste applies to intensities with levels and
    // to the other attributes with attributes, copied onto the clipboard.
    HRESULT CopySceneToClipboard(IScene *scene, bool levels, bool attributes);
    // The object's clipboard item (IClipboardItem) copied; S_FALSE, and nothing copied, when it has none.
    HRESULT CopyObjectToClipboard(IUnknown *object);
    // "Paste" of the current item into the scenes among the container's objects; undo gives the scenes
    // back what the paste overwrote. S_FALSE, and the history keeps nothing, while the clipboard is empty.
    HRESULT PasteToScenes(IContainer *scenes);

    // The clipboard's items, borrowed (null without a framework).
    IContainer *Items() const { return mItems.get(); }

private:
    HRESULT run(IAction *action);

    IExecutor *mExecutor;
    COMPtr<IContainer> mItems;
};
