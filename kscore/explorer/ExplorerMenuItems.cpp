/*
 * Fills the context menus of the show's tree from one table. Each row ties a node class and a text
 * to a plain function; registration wraps the row in a MenuItem, and when the host executes that
 * item it finds the node's show and calls the function with a Command. The functions share one
 * convention: S_FALSE when the clicked object is not one they can act on, and mostly E_FAIL when a
 * needed collection or new object is not there. A new entry needs a row and, if no present
 * function fits, a function.
 */
#include "kscore/explorer/ExplorerMenuItems.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/explorer/ShowNodeClasses.h"
#include "kscore/model/ILocation.h"
#include "kscore/model/ISceneCue.h"
#include "kscore/model/Location.h"
#include "kscore/model/Profile.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IKSObjects.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IPropertiesUI.h"

namespace {

// What an entry runs with: the window over which it opens dialogs, the node, the show and the entry's
// collection kind and object class.
struct Command
{
    // Execute builds a Command for a single call, and the references are only sure to hold during
    // it, so an action must not keep them.
    HWND owner;
    IExplorerNode &node;
    IKestraneDocument &show;
    LONG kind;
    ClassId objectClass;

    IUnknown *Object() const { return node.GetObject(); }
};

using Action = HRESULT (*)(const Command &command);

// The show of the node: the root document given, else the nearest node up the tree whose object is a show.
COMPtr<IKestraneDocument> showOf(IExplorerNode *node, IDocument *root)
{
    // A root that is a show wins over the tree, even when a show also stands above the node.
    if (COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(root))
        return show;
    // The walk starts at the node itself, so a show's own node finds its show; a null node with no
    // show as root gives none.
    for (IExplorerNode *up = node; up; up = up->GetParent())
        if (COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(up->GetObject()))
            return show;
    return {};
}

// The scene of a scene, of a scene cue or of a submaster's cue.
COMPtr<IScene> sceneOf(IUnknown *object)
{
    if (COMPtr<IScene> scene = QueryAs<IScene>(object))
        return scene;
    // An object that is neither a scene nor a cue leaves this null, and the callers then do
    // nothing.
    COMPtr<IScene> scene;
    if (COMPtr<ISceneCue> cue = QueryAs<ISceneCue>(object))
        cue->GetScene(scene.put());
    return scene;
}

HRESULT copyScene(IKestraneDocument &show, IScene *scene)
{
    // The shared end of both Copy commands, which may pass null.
    return scene ? show.CopySceneToClipboard(scene, true, true) : S_FALSE;
}

HRESULT organize(const Command &command)
{
    return OpenOrganizer(&command.show, command.owner, ORX::String("Organize"), command.node.GetContainer());
}

HRESULT copySceneItem(const Command &command)
{
    // The temporary pointer lives until the whole expression ends, so the scene stays held during
    // the copy.
    return copyScene(command.show, sceneOf(command.Object()).get());
}

HRESULT copyStep(const Command &command)
{
    COMPtr<ISequenceStep> step = QueryAs<ISequenceStep>(command.Object());
    // A step has no scene of its own: its light source is looked at instead, and a step that plays
    // something other than a scene or a cue copies nothing.
    return copyScene(command.show, step ? sceneOf(step->GetLightSource()).get() : nullptr);
}

HRESULT pasteScene(const Command &command)
{
    COMPtr<IScene> scene = sceneOf(command.Object());
    COMPtr<IContainer> scenes;
    if (!scene || !*CreateContainer(scenes.put()))
        return S_FALSE;
    // The clicked scene is the target of the paste, put alone in a container because PasteToScenes
    // takes a container.
    scenes->Append(scene.get());
    return command.show.PasteToScenes(scenes.get());
}

HRESULT properties(const Command &command)
{
    COMPtr<IPropertiesUI> ui = QueryAs<IPropertiesUI>(command.Object());
    return ui ? ui->ShowProperties(command.owner, &command.show) : S_FALSE;
}

HRESULT deviceProperties(const Command &command)
{
    return ConfigureDevice(&command.show, command.owner, command.Object());
}

HRESULT createNewObject(const Command &command)
{
    IKSObjects *objects = command.show.GetObjects();
    // Kind and class come from the table row: "New Profile" passes 4 and the profile class id.
    return objects ? objects->AddWithUniqueName(command.kind, command.objectClass) : E_FAIL;
}

HRESULT createCopy(const Command &command)
{
    IKSObjects *objects = command.show.GetObjects();
    return objects && objects->GiveCopyName(command.Object()) ? S_OK : S_FALSE;
}

HRESULT rename(const Command &command)
{
    NodeKey key;
    // The object to rename is named by its kind and the number in the node's key, not by its
    // pointer; the row's kind must therefore be that of the collection the key belongs to.
    command.node.GetKey(&key);
    return command.show.RenameObject(command.kind, static_cast<LONG>(key.data));
}

HRESULT addSubScene(const Command &command)
{
    const COMPtr<IUnknown> effect(
        static_cast<IScene *>(CreateSceneEffect(command.show.GetChannelMap(), nullptr)));
    // The new scene joins the show's effects, as addSequence's sequence does.
    return effect ? command.show.AddEffect(effect.get()) : E_FAIL;
}

HRESULT addSequence(const Command &command)
{
    const COMPtr<ISequence> sequence(
        static_cast<ISequence *>(CreateSequence(command.show.GetChannelMap(), ORX::String("New Sequence"))));
    if (!sequence)
        return E_FAIL;
    // The show's first event source drives it; without one it keeps its own.
    COMPtr<IStepSource> source;
    if (IContainer *sources = command.show.GetStepSources())
        sources->GetItemAs(0, IStepSource::iid, source.putVoid());
    if (source)
        sequence->SetStepSource(source.get());
    return command.show.AddEffect(sequence.get());
}

HRESULT newSubPage(const Command &command)
{
    return command.show.CreateSubmasterPage(ORX::String("Un-named"));
}

// The macro leaves the Macros folder's collection as one undoable step, so a slip of the mouse can be taken
// back.
HRESULT deleteMacro(const Command &command)
{
    IExplorerNode *folder = command.node.GetParent();
    IContainer *macros = folder ? folder->GetContainer() : nullptr;
    COMPtr<IMacro> macro = QueryAs<IMacro>(command.Object());
    // Starts at -1 so that a search that succeeds without setting a position is also caught. The
    // test must come before the cast below, which would turn -1 into 4294967295.
    LONG position = -1;
    if (!macros || !macro || FAILED(macros->IndexOf(macro.get(), &position)) || position < 0)
        return S_FALSE;
    const ORX::String name("Delete Macro");
    // This only makes the action; the macro leaves the collection when the show executes it. The
    // cast is needed because the call takes a pointer to a non-const string.
    const COMPtr<IAction> removal(
        macros->CreateRemoveAction(const_cast<ORX::String *>(&name), static_cast<DWORD>(position)));
    return removal ? command.show.ExecuteAction(removal.get()) : E_FAIL;
}

HRESULT addLocation(const Command &command)
{
    IContainer *locations = command.node.GetContainer();
    if (!locations)
        return E_FAIL;
    // The node clicked is the folder, so its own container receives the location, whereas
    // deleteMacro has to go to the parent's.
    const COMPtr<ILocation> location(static_cast<ILocation *>(new Location));
    return locations->Append(location.get());
}

HRESULT sequenceProperties(const Command &command)
{
    COMPtr<ISequence> sequence = QueryAs<ISequence>(command.Object());
    return sequence ? sequence->ShowView(command.owner, &command.show) : S_FALSE;
}

// One entry: its text, the node class it belongs to, what it runs, and the collection kind and object
// class that some entries take.
class MenuItem final : public ComObject<IContextMenuItem>
{
public:
    MenuItem(DWORD classId, const char *text, Action action, LONG kind, ClassId objectClass)
        : mClassId(classId), mText(text), mAction(action), mKind(kind), mObjectClass(objectClass)
    {
    }

    // Nothing is run without a node and its show.
    HRESULT Execute(HWND owner, IExplorerNode *node, IDocument *root) override
    {
        // This local reference keeps the show alive while the action runs.
        COMPtr<IKestraneDocument> show = showOf(node, root);
        if (!node || !show)
            return S_FALSE;
        return mAction({owner, *node, *show.get(), mKind, mObjectClass});
    }
    ORX::String GetText() override { return mText; }
    DWORD GetClassId() override { return mClassId; }

private:
    DWORD mClassId;
    ORX::String mText;
    Action mAction;
    LONG mKind;
    ClassId mObjectClass;
};

// A table row; one that gives no kind or class function passes 0 for both.
struct Entry
{
    DWORD classId;
    const char *text;
    Action action;
    LONG kind = 0;
    // A function rather than a value, so that the id is asked for at registration and not while
    // the table is initialised at program start.
    ClassId (*objectClass)() = nullptr;
};

// A fixed id, wrapped because the table takes a function.
ClassId frameworkMacroClass()
{
    return 0x80000004;
}

// In the order of the menus.
const Entry kEntries[] = {
    {ShowNode::Profiles, "Organize...", organize},
    {ShowNode::Macros, "Organize...", organize},
    {ShowNode::Positions, "Organize...", organize},
    {ShowNode::Cue, "Copy", copySceneItem},
    {ShowNode::Cue, "Paste", pasteScene},
    {ShowNode::Macros, "Properties...", properties},
    {ShowNode::Submaster, "Copy", copySceneItem},
    {ShowNode::SequenceStep, "Copy", copyStep},
    {ShowNode::Profiles, "New Profile", createNewObject, 4, ProfileClassId},
    {ShowNode::Profile, "Create Copy", createCopy},
    {ShowNode::Profile, "Rename", rename, 4},
    {ShowNode::Effects, "Add Sub Scene", addSubScene},
    {ShowNode::Effects, "Add Sequence", addSequence},
    {ShowNode::SubmasterPages, "New Page", newSubPage},
    {ShowNode::Macros, "New Macro", createNewObject, 15, frameworkMacroClass},
    {ShowNode::Macro, "Create Copy", createCopy},
    {ShowNode::Macro, "Delete", deleteMacro},
    {ShowNode::Locations, "New Location", addLocation},
    {ShowNode::Sequence, "Rename", rename, 2},
    {ShowNode::Sequence, "Properties", sequenceProperties},
    {ShowNode::SubScene, "Rename", rename, 2},
    {ShowNode::SubmasterPage, "Rename", rename, 6},
    {ShowNode::Position, "Rename", rename, 7},
    {ShowNode::Location, "Rename", rename, 12},
    {ShowNode::Device, "Properties", deviceProperties},
};
} // namespace

// Rows are added in table order, so entries of one node class, such as Copy and Paste of a cue,
// reach the host in the order they are written.
void RegisterExplorerMenuItems(IUniversalNodeClass &nodes)
{
    for (const Entry &entry : kEntries)
    {
        const COMPtr<IContextMenuItem> item(new MenuItem(entry.classId, entry.text, entry.action, entry.kind,
                                                         entry.objectClass ? entry.objectClass() : 0));
        nodes.AddContextMenuItem(item.get());
    }
}
