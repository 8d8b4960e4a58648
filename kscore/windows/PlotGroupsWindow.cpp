/*
 * Turns what the user does to the list of plot groups into requests to the show. A press goes out
 * as a message with a small record, a delete as an action the show executes, and a resized column
 * only marks the document modified.
 */
#include "kscore/windows/PlotGroupsWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "platform/owl/VirtualKeys.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IDocument.h"

// GetKeyState sets the high bit of its result while the key is down, which makes the value
// negative.
PlotGroupsWindow::PlotGroupsWindow(TWindow *parent, IKestraneDocument *show)
    : PlotGroupsWindow(parent, show, [](UINT key) { return GetKeyState(static_cast<int>(key)) < 0; })
{
}

PlotGroupsWindow::PlotGroupsWindow(TWindow *parent, IKestraneDocument *show, KeyDown keyDown)
    : NamedButtonList(parent, show, show ? show->GetPlotGroups() : nullptr, kObjectType, "Group Name"),
      mKeyDown(std::move(keyDown))
{
}

void PlotGroupsWindow::OnPressed(int row)
{
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(Show());
    if (!handler)
        return;
    BinStruct record(ShowRecordType::kTextUInt);
    record.SetString(0, NameAt(row));
    // Only the left Ctrl key adds to the selection.
    record.SetUInt32(1, mKeyDown(VK_LCONTROL) ? 1 : 0);
    ZAFMessageSender sender(handler.get(), true);
    sender.SendData(handler.get(), kSelectPlotGroupMsg, record, 0);
}

void PlotGroupsWindow::OnDelete(int row)
{
    ORX::String text("Delete Plot Group");
    // Without a collection, or when it gives no action, the delete does nothing.
    COMPtr<IAction> remove(Items() ? Items()->CreateRemoveAction(&text, static_cast<DWORD>(row)) : nullptr);
    if (remove)
        Show()->ExecuteAction(remove.get());
}

void PlotGroupsWindow::OnColWidthsChanged()
{
    // The width change is no action of the show, so the document has to be marked modified here.
    NamedButtonList::OnColWidthsChanged();
    if (COMPtr<IDocument> document = QueryAs<IDocument>(Show()))
        document->SetModified(-1);
}
