// The show's node in the explorer: every show made through the document manager is given an explicit node
// "Document" under "Documents", keyed by the show's node class and its unique id and standing for the show;
// the framework document keeps it, the explorer's observers hear of it, and it goes when the show closes,
// after which nothing holds the show.

#include "tests/kscore/document/ShowTestSupport.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IExplorerNode.h"

#include <vector>

namespace showexplorertest {

// The explorer tree as an observer: the events and the last key of each path.
class TreeObserver final : public ComObject<INodeClassObserver>
{
public:
    HRESULT Notify(DWORD event, const NodePath *path) override
    {
        heard.push_back({event, std::vector<NodeKey>(path->keys, path->keys + path->count)});
        return S_OK;
    }
    struct Heard
    {
        DWORD event;
        std::vector<NodeKey> path;
        bool operator==(const Heard &) const = default;
    };
    std::vector<Heard> heard;
};

class ShowExplorerNodeTest : public ShowTest
{
protected:
    void SetUp() override
    {
        // The first show registers the node model, as the host has it before any show.
        KestraneDocument *show = NewShow();
        ASSERT_TRUE(show);
        CloseShow(show);
        ASSERT_EQ(GetObjectFactory()->GetClassObject(ExplorerClass::UniversalNodeClass,
                                                     IUniversalNodeClass::iid, nodes.putVoid()),
                  S_OK);
        nodes->AddObserver(observer.get());
    }
    void TearDown() override
    {
        ShowTest::TearDown();
        if (nodes)
            nodes->RemoveObserver(observer.get());
    }

    // The shows' nodes under "Documents", in order.
    std::vector<COMPtr<IExplorerNode>> ShowNodes()
    {
        std::vector<COMPtr<IExplorerNode>> shows;
        IExplorerNode *documents = nodes->GetDocumentsNode();
        for (DWORD i = 0; i < documents->GetChildCount(); ++i)
        {
            COMPtr<IExplorerNode> node;
            documents->GetChild(i, node.put());
            NodeKey key;
            if (node && SUCCEEDED(node->GetKey(&key)) &&
                key.classId == KestraneDocument::kExplorerNodeClassId)
                shows.push_back(node);
        }
        return shows;
    }
    static NodeKey KeyOf(KestraneDocument *show)
    {
        return {KestraneDocument::kExplorerNodeClassId, show->GetUniqueId()};
    }

    COMPtr<IUniversalNodeClass> nodes;
    COMPtr<TreeObserver> observer{new TreeObserver};
};

TEST_F(ShowExplorerNodeTest, EveryShowIsGivenItsNodeUnderDocumentsUntilItCloses)
{
    const LONG before = KestraneDocument::LiveDocumentCount();
    KestraneDocument *first = NewShow();
    KestraneDocument *second = NewShow();
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->GetUniqueId(), second->GetUniqueId());

    const std::vector<NodeKey> firstPath{
        {ExplorerClass::Root, 0}, {ExplorerClass::Documents, 0}, KeyOf(first)};
    const std::vector<NodeKey> secondPath{
        {ExplorerClass::Root, 0}, {ExplorerClass::Documents, 0}, KeyOf(second)};
    EXPECT_EQ(observer->heard,
              (std::vector<TreeObserver::Heard>{{INodeClassObserver::kCreated, firstPath},
                                                {INodeClassObserver::kCreated, secondPath}}));

    struct Case
    {
        const char *name;
        KestraneDocument *show;
    };
    const Case cases[] = {{"first", first}, {"second", second}};
    std::vector<COMPtr<IExplorerNode>> shown = ShowNodes();
    ASSERT_EQ(shown.size(), 2u);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const Case &c = cases[i];
        NodeKey key;
        shown[i]->GetKey(&key);
        EXPECT_EQ(key, KeyOf(c.show)) << c.name;
        ORX::String name;
        shown[i]->GetDisplayInfo(&name, nullptr, nullptr);
        EXPECT_EQ(name.narrow(), "Document") << c.name;
        // The node stands for the show, and the framework document keeps it.
        EXPECT_EQ(QueryAs<IKestraneDocument>(shown[i]->GetObject()).get(),
                  static_cast<IKestraneDocument *>(c.show))
            << c.name;
        COMPtr<IUnknown> attached;
        c.show->GetDocument()->GetAttachedObject(attached.put());
        EXPECT_EQ(attached.get(), static_cast<IUnknown *>(shown[i].get())) << c.name;
        // A path finds it again.
        NodePath path;
        shown[i]->GetPath(&path);
        COMPtr<IExplorerNode> found;
        nodes->FindNode(&path, found.put());
        EXPECT_EQ(found.get(), shown[i].get()) << c.name;
    }
    shown.clear();

    // Closing a show lets its node go; then nothing holds the show but its caller.
    observer->heard.clear();
    COMPtr<IKestraneDocument> held(first);
    CloseShow(first);
    EXPECT_EQ(observer->heard,
              (std::vector<TreeObserver::Heard>{{INodeClassObserver::kDestroyed, firstPath}}));
    shown = ShowNodes();
    ASSERT_EQ(shown.size(), 1u);
    NodeKey left;
    shown[0]->GetKey(&left);
    EXPECT_EQ(left, KeyOf(second));
    shown.clear();
    held.reset();
    EXPECT_EQ(KestraneDocument::LiveDocumentCount(), before + 1);
    CloseShow(second);
    EXPECT_EQ(KestraneDocument::LiveDocumentCount(), before);
    EXPECT_TRUE(ShowNodes().empty());
}

} // namespace showexplorertest
