/*
 * Turns the objects of a show into explorer nodes through three kinds of handler: folders over a
 * collection, objects that own a container, and plain objects. Two tables pair class ids with the
 * functions that find a container or describe an item; registration builds one handler per row,
 * then two more for sequences and submaster pages. A folder takes its collection from the show
 * behind its parent node and names a node class for each item in it. The handlers keep only what
 * they were built with, so text and view class are read from the item whenever a node is made.
 */
#include "kscore/explorer/ShowNodeClasses.h"

#include "kscore/document/ICueManager.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/IStepSource.h"
#include "kscore/engine/ISubScene.h"
#include "kscore/explorer/ClassHandler.h"
#include "kscore/explorer/ExplorerMenuItems.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/IPosition.h"
#include "kscore/model/ISubMasterPage.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IRootDocument.h"

#include <string>

namespace {

// Leaves the key empty: a describe function does not know which class it serves, so CreateNode
// fills the key in afterwards.
NodeDescription describe(const ORX::String &text, ClassId viewClass = 0)
{
    return {text, 0, viewClass, {}};
}

ClassId viewClassOf(IUnknown *object)
{
    // Starts at 0, the value for "no view", which stays when the object has no IViewableObject.
    ClassId id = 0;
    if (COMPtr<IViewableObject> viewable = QueryAs<IViewableObject>(object))
        viewable->GetViewClassId(&id);
    return id;
}

// Returns the name by value while the object is still held, so the caller keeps no pointer into
// it. A missing interface and a null name both give an empty string.
ORX::String nameOf(IUnknown *object)
{
    COMPtr<INameableObject> named = QueryAs<INameableObject>(object);
    const IAutoORXString *name = named ? named->GetName() : nullptr;
    return name ? *name : ORX::String();
}

ORX::String sceneNameOf(IUnknown *object)
{
    COMPtr<INamedScene> scene = QueryAs<INamedScene>(object);
    return scene ? scene->GetName() : ORX::String();
}

// The interface to ask for is deduced from the getter: textOf(item, &IMacro::GetName) queries for
// IMacro. An item without that interface gives an empty text.
template <class I> ORX::String textOf(IUnknown *object, HRESULT (I::*get)(ORX::String *))
{
    ORX::String text;
    if (COMPtr<I> face = QueryAs<I>(object))
        (face.get()->*get)(&text);
    return text;
}

// "Step 3: " and the like: numbers from 1.
ORX::String numbered(const char *word, DWORD index, const ORX::String &name)
{
    // Index 2 with the name "Dawn" gives "Step 3: Dawn"; an empty name leaves just the prefix. The
    // temporary std::string lives to the end of the whole expression, so its characters are still
    // there when the ORX::String is built.
    return ORX::String((std::string(word) + " " + std::to_string(index + 1) + ": ").c_str()) + name;
}

using Describe = NodeDescription (*)(IUnknown *item, DWORD index);
using ItemChildren = COMPtr<IContainer> (*)(IUnknown *item);
using FolderContainer = COMPtr<IContainer> (*)(IKestraneDocument &show);
using ChildClassOf = DWORD (*)(IUnknown *item);

// A node for one object of a collection, with no children.
class LeafClass final : public ClassHandler
{
public:
    LeafClass(IUniversalNodeClass &nodes, DWORD id, Describe how) : ClassHandler(nodes, id, 0), mDescribe(how)
    {
    }

    // The position serves twice: the describe function may show it as a number, and it is the
    // second half of the key. The fifth cue of a folder thus has the key {Cue, 4}, which holds
    // only while it stays in that place.
    IExplorerNode *CreateNode(IExplorerNode *parent, IUnknown *item, DWORD position) override
    {
        NodeDescription description = mDescribe(item, position);
        description.key = {GetClassId(), position};
        return Nodes().NewPlainNode(parent, &description, item);
    }

private:
    Describe mDescribe;
};

// A node for an object that holds a container of its own (a sequence's steps, a page's submasters).
class OwnerClass final : public ClassHandler
{
public:
    // The children function and childClass must match: the class named has to be one whose
    // describe function understands the items of that container.
    OwnerClass(IUniversalNodeClass &nodes, DWORD id, Describe how, ItemChildren children, DWORD childClass)
        : ClassHandler(nodes, id, 0), mDescribe(how), mChildren(children), mChildClass(childClass)
    {
    }

    IExplorerNode *CreateNode(IExplorerNode *parent, IUnknown *item, DWORD position) override
    {
        NodeDescription description = mDescribe(item, position);
        description.key = {GetClassId(), position};
        // This reference ends with the method, so a node that goes on using the container needs
        // one of its own.
        const COMPtr<IContainer> children = mChildren(item);
        return Nodes().NewContainerNode(parent, this, &description, children.get(), item);
    }
    DWORD GetChildClassId(IUnknown *) override { return mChildClass; }

private:
    Describe mDescribe;
    ItemChildren mChildren;
    DWORD mChildClass;
};

// A folder under the show's document node over one collection of the show.
class FolderClass final : public ClassHandler
{
public:
    // Only the pointer to the text is kept, so the characters must outlive the handler; the
    // literals in kFolders do.
    FolderClass(IUniversalNodeClass &nodes, DWORD id, const char *text, FolderContainer container,
                ChildClassOf childClass)
        : ClassHandler(nodes, id, 0), mText(text), mContainer(container), mChildClass(childClass)
    {
    }

    // The position is ignored, so a folder's key does not depend on where it stands. Without a
    // parent whose object is a show the folder is still made, but with a null container.
    IExplorerNode *CreateNode(IExplorerNode *parent, IUnknown *item, DWORD) override
    {
        // A folder's parent is the document node, whose object is the show.
        COMPtr<IContainer> container;
        if (COMPtr<IKestraneDocument> show =
                QueryAs<IKestraneDocument>(parent ? parent->GetObject() : nullptr))
            container = mContainer(*show.get());
        const NodeDescription description{ORX::String(mText), 0, 0, {GetClassId(), 0}};
        return Nodes().NewContainerNode(parent, this, &description, container.get(), item);
    }
    DWORD GetChildClassId(IUnknown *item) override { return mChildClass(item); }

private:
    const char *mText;
    FolderContainer mContainer;
    ChildClassOf mChildClass;
};

// Gives the show's getters that return a plain pointer the same result type as cuesOf and
// macrosOf, so that all of them fit FolderContainer.
COMPtr<IContainer> borrowed(IContainer *container)
{
    return COMPtr<IContainer>(container);
}

COMPtr<IContainer> cuesOf(IKestraneDocument &show)
{
    COMPtr<IContainer> cues;
    if (ICueManager *manager = show.GetCueManager())
        manager->GetCues(cues.put());
    return cues;
}

// Macros are kept by the root document, not by the show, so the way leads from the show as an
// IDocument to its root and from there to the list. If a step of it yields nothing, the result is
// null.
COMPtr<IContainer> macrosOf(IKestraneDocument &show)
{
    COMPtr<IContainer> macros;
    COMPtr<IDocument> document = QueryAs<IDocument>(&show);
    COMPtr<IDocument> root;
    if (document)
        document->GetRootDocument(root.put());
    if (COMPtr<IRootDocument> rootDocument = QueryAs<IRootDocument>(root.get()))
        rootDocument->GetMacros(macros.put());
    return macros;
}

// Effects: a sequence, a sub-scene, or any other effect by its name.
DWORD effectClassOf(IUnknown *item)
{
    // Sequences are asked for first, so an effect that answers to both interfaces becomes a
    // sequence and gets its steps as children; the other two classes are leaves.
    if (QueryAs<ISequence>(item))
        return ShowNode::Sequence;
    if (QueryAs<ISubScene>(item))
        return ShowNode::SubScene;
    return ShowNode::GenericEffect;
}

// Wraps a constant class id in a function of the ChildClassOf type, for folders whose items all
// have one class.
template <DWORD Id> DWORD fixed(IUnknown *)
{
    return Id;
}

// A cue is shown by its number alone. Its view class is set here rather than asked of the item,
// unlike that of a scene.
NodeDescription describeCue(IUnknown *item, DWORD)
{
    ORX::String text;
    if (COMPtr<ICueInformation> cue = QueryAs<ICueInformation>(item))
        cue->GetNumberText(&text);
    return describe(text, SceneViewClassId());
}

NodeDescription describeFixture(IUnknown *item, DWORD)
{
    return describe(textOf(item, &IFixtureComp::GetName));
}

NodeDescription describeScene(IUnknown *item, DWORD)
{
    return describe(sceneNameOf(item), viewClassOf(item));
}

NodeDescription describeNamed(IUnknown *item, DWORD)
{
    return describe(nameOf(item));
}

// A step is shown through its light source: both the name and the view class come from that scene,
// and only the number comes from the step's place.
NodeDescription describeStep(IUnknown *item, DWORD index)
{
    COMPtr<ISequenceStep> step = QueryAs<ISequenceStep>(item);
    IUnknown *scene = step ? static_cast<IUnknown *>(step->GetLightSource()) : nullptr;
    return describe(numbered("Step", index, sceneNameOf(scene)), viewClassOf(scene));
}

NodeDescription describePage(IUnknown *item, DWORD)
{
    return describe(textOf(item, &ISubMasterPage::GetName));
}

// Submasters are read through the same interface as cues, but by name, with their place in the
// page in front.
NodeDescription describeSubmaster(IUnknown *item, DWORD index)
{
    ORX::String name;
    if (COMPtr<ICueInformation> cue = QueryAs<ICueInformation>(item))
        cue->GetName(&name);
    return describe(numbered("Submaster", index, name), SceneViewClassId());
}

NodeDescription describeEventSource(IUnknown *item, DWORD)
{
    return describe(textOf(item, &IStepSource::GetName));
}

// All modulators read alike; only the position in the key tells them apart.
NodeDescription describeModulator(IUnknown *, DWORD)
{
    return describe(ORX::String("Modulator"));
}

NodeDescription describePosition(IUnknown *item, DWORD)
{
    return describe(textOf(item, &IPosition::GetName));
}

NodeDescription describeMacro(IUnknown *item, DWORD)
{
    return describe(textOf(item, &IMacro::GetName), kMacroViewClass);
}

COMPtr<IContainer> stepsOf(IUnknown *item)
{
    COMPtr<IContainer> steps;
    if (COMPtr<ISequence> sequence = QueryAs<ISequence>(item))
        sequence->GetSteps(steps.put());
    return steps;
}

COMPtr<IContainer> submastersOf(IUnknown *item)
{
    COMPtr<IContainer> entries;
    if (COMPtr<ISubMasterPage> page = QueryAs<ISubMasterPage>(item))
        page->GetEntries(entries.put());
    return entries;
}

struct Folder
{
    DWORD id;
    const char *text;
    FolderContainer container;
    // Takes the item because the Effects folder mixes three classes; the other folders ignore it.
    ChildClassOf childClass;
};

// In the order of the folders under a show's document node.
const Folder kFolders[] = {
    {ShowNode::Cues, "Cues", cuesOf, fixed<ShowNode::Cue>},
    {ShowNode::Fixtures, "Fixtures", [](IKestraneDocument &show) { return borrowed(show.GetCompartments()); },
     fixed<ShowNode::Fixture>},
    {ShowNode::Modulators, "Modulators",
     [](IKestraneDocument &show) { return borrowed(show.GetModulators()); }, fixed<ShowNode::Modulator>},
    {ShowNode::Positions, "Positions", [](IKestraneDocument &show) { return borrowed(show.GetPositions()); },
     fixed<ShowNode::Position>},
    {ShowNode::Effects, "Effects", [](IKestraneDocument &show) { return borrowed(show.GetEffects()); },
     effectClassOf},
    {ShowNode::SubmasterPages, "Submasters",
     [](IKestraneDocument &show) { return borrowed(show.GetSubmasterPages()); },
     fixed<ShowNode::SubmasterPage>},
    {ShowNode::EventSources, "Event Sources",
     [](IKestraneDocument &show) { return borrowed(show.GetStepSources()); }, fixed<ShowNode::EventSource>},
    {ShowNode::Macros, "Macros", macrosOf, fixed<ShowNode::Macro>},
    {ShowNode::Devices, "Devices", [](IKestraneDocument &show) { return borrowed(show.GetDevices()); },
     fixed<ShowNode::Device>},
    {ShowNode::Profiles, "Profiles", [](IKestraneDocument &show) { return borrowed(show.GetProfiles()); },
     fixed<ShowNode::Profile>},
    {ShowNode::Locations, "Locations", [](IKestraneDocument &show) { return borrowed(show.GetLocations()); },
     fixed<ShowNode::Location>},
};

// Sequence and SubmasterPage are not in this table, since they have children and are registered as
// OwnerClass.
struct Leaf
{
    DWORD id;
    Describe describe;
};

const Leaf kLeaves[] = {
    {ShowNode::Cue, describeCue},
    {ShowNode::Fixture, describeFixture},
    {ShowNode::Submaster, describeSubmaster},
    {ShowNode::SubScene, describeScene},
    {ShowNode::SequenceStep, describeStep},
    {ShowNode::EventSource, describeEventSource},
    {ShowNode::Modulator, describeModulator},
    {ShowNode::Position, describePosition},
    {ShowNode::Macro, describeMacro},
    {ShowNode::Device, describeNamed},
    {ShowNode::Profile, describeNamed},
    {ShowNode::Location, describeNamed},
    {ShowNode::GenericEffect, describeNamed},
};

template <class C, class... A> void add(IUniversalNodeClass &nodes, A &&...arguments)
{
    // This reference ends with the function; the handler lives on through the one the host holds.
    const COMPtr<IExplorerNodeClass> nodeClass(new C(nodes, std::forward<A>(arguments)...));
    nodes.AddNodeClass(nodeClass.get());
}
} // namespace

// The category is fetched on the first call and the id kept from then on. A category of 0x8005
// would give 0x8005000D. The cast comes before the shift because a WORD would otherwise be shifted
// as a signed int.
ClassId SceneViewClassId()
{
    static const ClassId id = [] {
        WORD category = 0;
        GetKestraneIdCategory(&category);
        return (static_cast<ClassId>(category) << 16) | 13;
    }();
    return id;
}

HRESULT RegisterExplorerNodeClasses(IUniversalNodeClass *nodes)
{
    if (!nodes)
        return E_POINTER;
    // The document node's folders are there once the classes are.
    if (nodes->CountChildClasses(ShowNode::Document) != 0)
        return S_FALSE;
    for (const Folder &folder : kFolders)
        add<FolderClass>(*nodes, folder.id, folder.text, folder.container, folder.childClass);
    for (const Leaf &leaf : kLeaves)
        add<LeafClass>(*nodes, leaf.id, leaf.describe);
    // Sequences share describeScene with sub-scenes, as both carry a scene name and say themselves
    // which view shows them.
    add<OwnerClass>(*nodes, ShowNode::Sequence, describeScene, stepsOf, ShowNode::SequenceStep);
    add<OwnerClass>(*nodes, ShowNode::SubmasterPage, describePage, submastersOf, ShowNode::Submaster);
    // A second pass over the table, so that every folder class is registered before a relation
    // names it. The order of these calls is the table's, from Cues to Locations.
    for (const Folder &folder : kFolders)
        nodes->AddRelation(ShowNode::Document, folder.id);
    RegisterExplorerMenuItems(*nodes);
    return S_OK;
}

// A success code with a null pointer counts as failure too. Otherwise the answer of the other
// overload is passed on, S_FALSE included.
HRESULT RegisterExplorerNodeClasses()
{
    COMPtr<IUniversalNodeClass> nodes;
    if (FAILED(GetZAFClassObject(ExplorerClass::UniversalNodeClass, IUniversalNodeClass::iid,
                                 nodes.putVoid())) ||
        !nodes)
        return E_FAIL;
    return RegisterExplorerNodeClasses(nodes.get());
}
