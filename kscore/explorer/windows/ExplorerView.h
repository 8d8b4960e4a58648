#pragma once
// The explorer of one show: its tree on the left and, on the right, the view of the object selected in the
// tree (a cue in the scene view, a sequence in its view, a macro in the macro view; nothing for a folder),
// split by a bar the user drags; the tree takes a fifth of the width when the view opens.
// Selecting another object of the same kind hands it to the view already open. When the selected object
// leaves the show (an undo, a delete elsewhere) its item goes and the pane shows what the tree selects in its
// place, nothing when that is a folder or no item. The tree's texts are
// edited in place to rename objects, each rename one undoable step of the show; a name that another object
// of the same collection has is refused with a message and the old name stays. A right click on an item
// shows the menu of its node. GUI thread only.

#include "kscore/explorer/windows/ExplorerTree.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TPaneSplitter.h"
#include "zaf/client/ViewBase.h"
#include "zaf/client/windows/ClientSite.h"
#include "zaf/interfaces/IDocView.h"

struct IKestraneDocument;

class ExplorerView : public TPaneSplitter, public ViewBase
{
public:
    // The tree's share of the width when the view opens.
    static constexpr float kTreeShare = 0.2f;
    // The bar between the tree and the object's view, wide enough to take hold of.
    static constexpr int kBarWidth = 6;

    // The explorer of the document's show: the document is the explorer document beside a show (or the
    // show itself).
    ExplorerView(TWindow *parent, IDocument *document, TModule *module = nullptr);
    ~ExplorerView() override;

    void SetupWindow() override;

    ExplorerTree &Tree() { return *mTree; }
    // The view of the selected object, borrowed; null while none is shown.
    IDocView *ObjectView() const { return mObjectView.get(); }
    // Shows the object in a view of the class: the view open stays when it is of that class, else a new one
    // is made; class 0 empties the right pane.
    void ShowObjectView(ClassId viewClass, IUnknown *object);
    // Shows the node of the item selected now (nothing for none); unless asked again, only when that is
    // another object or class than the pane shows.
    void ShowSelected(bool again);

    void EvDestroy();
    void EvSelChanged(NMTREEVIEW &change);
    void EvItemExpanding(NMTREEVIEW &change);
    bool EvBeginLabelEdit(NMTVDISPINFO &info);
    bool EvEndLabelEdit(NMTVDISPINFO &info);
    void EvContextMenu(HWND window, const TPoint &point);

private:
    COMPtr<IKestraneDocument> mShow;
    COMPtr<IUniversalNodeClass> mNodes;
    ExplorerTree *mTree;
    WindowSite *mSite;
    COMPtr<IDocView> mObjectView;
    ClassId mObjectViewClass = 0;
    // The object the pane was last given, as its identity.
    COMPtr<IUnknown> mShownObject;

    DECLARE_RESPONSE_TABLE(ExplorerView);
};
