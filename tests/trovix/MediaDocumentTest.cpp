// The media document over the framework's real document parts, taken in by a root document's class as a
// show takes it: taking the class in asks it for the commands of its parent, which it answers in the boot
// log; the media document of a new root document answers its own command (always enabled, carried out
// without a change) and listens to the event it lets rest, where no other document class does.

#include "trovix/MediaDocument.h"

#include "tests/common/EnableRecorder.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/zaf/client/TstDocument.h"
#include "tests/zafcore/ZafTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tstdoc;

namespace {

class MediaDocumentTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        rootClass = new TstDocumentClass(3);
        ASSERT_TRUE(rootClass->HasFrameworkClass() && mediaClass->HasFrameworkClass());
        {
            PublishedBootLog log;
            ASSERT_EQ(
                rootClass->GetFrameworkDocClass()->AttachCustomClass(mediaClass->GetFrameworkDocClass()),
                S_OK);
            bootLines = log.Lines();
        }
        ASSERT_EQ(manager->RegisterDocumentClass(rootClass->GetFrameworkDocClass()), S_OK);
    }

    // The media document among the children of a new root document, as its client object.
    MediaDocument *NewMediaDocument()
    {
        EXPECT_EQ(manager->NewDocument(&kTstGuid, root.put()), S_OK);
        COMPtr<IEnumDocuments> children;
        if (!root || FAILED(root->EnumChildDocuments(children.put())) || !children)
            return nullptr;
        for (COMPtr<IDocument> child; children->Next(1, child.put(), nullptr) == S_OK; child.reset())
            if (QueryAs<IMediaDocInterface>(child.get()))
                return static_cast<MediaDocument *>(QueryAs<ICustomDocument>(child.get()).get());
        return nullptr;
    }

    COMPtr<TstDocumentClass> rootClass;
    COMPtr<MediaDocumentClass> mediaClass{new MediaDocumentClass};
    std::vector<std::string> bootLines;
    COMPtr<IDocument> root;
};

} // namespace

TEST_F(MediaDocumentTest, TakingTheClassInAsksItForItsParentCommandsInTheBootLog)
{
    const auto asked = std::count(bootLines.begin(), bootLines.end(), "DocumentClass::GetParentCommands ");
    EXPECT_EQ(asked, 1) << "once, with its trailing space, when the class is taken in";
    EXPECT_TRUE(mediaClass->GetCommandGroup()) << "the class's command group was built";
}

TEST_F(MediaDocumentTest, TheDocumentAnswersItsCommandAlwaysEnabledAndListensToItsQuietEvent)
{
    MediaDocument *media = NewMediaDocument();
    ASSERT_NE(media, nullptr);
    IZAFCommandHandler *commands = static_cast<IZAFCommandHandler *>(media);
    const DWORD own = MediaDocument::CommandId();
    ASSERT_NE(own >> 16, 0u) << "the family has its dynamic id";
    EXPECT_EQ(own & 0xFFFF, 1u);
    struct Case
    {
        const char *name;
        DWORD command;
        HRESULT answered;
        std::vector<SHORT> enables;
    };
    const Case cases[] = {
        {"its own command", own, S_OK, {1}},
        {"the next id of its family", own + 1, S_FALSE, {}},
        {"the same index in another family", ((own & 0xFFFF0000) ^ 0x00010000) | 1, S_FALSE, {}},
    };
    for (const Case &c : cases)
    {
        for (int round = 0; round < 2; ++round)
        {
            COMPtr<EnableRecorder> state(new EnableRecorder);
            EXPECT_EQ(commands->UpdateCommand(c.command, state.get()), c.answered) << c.name;
            EXPECT_EQ(state->enables, c.enables) << c.name << ", asked " << round + 1 << " times";
        }
        EXPECT_EQ(commands->ExecuteCommand(c.command), c.answered) << c.name;
    }
    EXPECT_FALSE(media->IsModified()) << "carrying the command out changes nothing";

    COMPtr<SubscriptionLog> subject(new SubscriptionLog);
    ASSERT_EQ(static_cast<IObserver *>(media)->Subscribe(subject.get()), S_OK);
    EXPECT_TRUE(subject->Has(MediaDocument::kQuietEvent));
    EXPECT_EQ(static_cast<IObserver *>(media)->Notify(subject.get(), MediaDocument::kQuietEvent, 0, nullptr),
              S_OK);

    COMPtr<SubscriptionLog> rootSubject(new SubscriptionLog);
    ASSERT_EQ(QueryAs<IObserver>(root.get())->Subscribe(rootSubject.get()), S_OK);
    EXPECT_FALSE(rootSubject->Has(MediaDocument::kQuietEvent)) << "the event is the media document's own";
    root->Close();
}
