#pragma once
// The context-menu items the host attaches to the nodes of a node class that asks for them: "Delete"
// (removes the node's item from its parent's container), "Rename" (nothing: the node classes that rename
// attach items of their own) and "Properties..." (opens the properties of the node's object).

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IExplorerNode.h"

class ExplorerContextMenuItem : public ComObject<IContextMenuItem>
{
public:
    ExplorerContextMenuItem(DWORD classId, ORX::String text) : mClassId(classId), mText(std::move(text)) {}

    ORX::String GetText() override { return mText; }
    DWORD GetClassId() override { return mClassId; }

protected:
    ~ExplorerContextMenuItem() override = default;

private:
    DWORD mClassId;
    ORX::String mText;
};

class DeleteCMI final : public ExplorerContextMenuItem
{
public:
    explicit DeleteCMI(DWORD classId) : ExplorerContextMenuItem(classId, ORX::String("Delete")) {}
    // The parent's container loses the item at the node's position; nothing without a parent or container.
    HRESULT Execute(HWND owner, IExplorerNode *node, IDocument *root) override;
};

class RenameCMI final : public ExplorerContextMenuItem
{
public:
    explicit RenameCMI(DWORD classId) : ExplorerContextMenuItem(classId, ORX::String("Rename")) {}
    HRESULT Execute(HWND, IExplorerNode *, IDocument *) override { return S_OK; }
};

class PropertiesCMI final : public ExplorerContextMenuItem
{
public:
    explicit PropertiesCMI(DWORD classId) : ExplorerContextMenuItem(classId, ORX::String("Properties...")) {}
    // The node's object shows its properties over the owner for the root document, when it can.
    HRESULT Execute(HWND owner, IExplorerNode *node, IDocument *root) override;
};
