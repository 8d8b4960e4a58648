// The document files that the main frame records: saved documents in the manager's order; untitled
// documents and documents of classes without file types are left out.

#include "host/frame/OpenDocumentPaths.h"
#include "tests/host/ui/UiTestWorld.h"

using namespace uitest;

namespace {
// Four documents cover the cases: 0 and 3 should be listed, while 1 and 2 between them each fail
// for a different reason, so a wrong filter or a wrong order changes the result.
TEST(OpenDocumentPathsTest, OnlySavedDocumentsOfFileClassesAreRecordedInOrder)
{
    ASSERT_TRUE(EnsureRealFramework());
    FreshFramework();
    ASSERT_TRUE(World().documents);
    TempDir folder("paths");
    COMPtr<UiDocumentClass> files =
        RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass);
    COMPtr<UiDocumentClass> noFiles =
        RegisterClass("Scratch", &kPlainDocGuid, kPlainDocClassId, DocClassFlag::NoFileTypes);

    std::vector<COMPtr<IDocument>> made(4);
    ASSERT_EQ(World().documents->NewDocument(&kUiDocGuid, made[0].put()), S_OK);
    ASSERT_EQ(World().documents->NewDocument(&kUiDocGuid, made[1].put()), S_OK);
    ASSERT_EQ(World().documents->NewDocument(&kPlainDocGuid, made[2].put()), S_OK);
    ASSERT_EQ(World().documents->NewDocument(&kUiDocGuid, made[3].put()), S_OK);
    // Index 1 is skipped and so stays untitled. Index 2 must save successfully, which leaves its
    // class as the only ground for dropping it.
    for (std::size_t i : {0u, 2u, 3u})
        ASSERT_EQ(QueryAs<IFileDocument>(made[i].get())
                      ->SaveAs(ORX::String(folder.file(std::to_string(i))), 1, 1, 0),
                  S_OK);

    const std::vector<ORX::String> paths = CollectOpenDocumentPaths(World().documents.get());
    // Vector equality checks count and order together: "0" must come before "3".
    EXPECT_EQ(paths,
              (std::vector<ORX::String>{ORX::String(folder.file("0")), ORX::String(folder.file("3"))}));
    // A null manager must give an empty list.
    EXPECT_TRUE(CollectOpenDocumentPaths(nullptr).empty());
    // A failed ASSERT above returns early and skips these closes.
    for (const COMPtr<IDocument> &document : made)
        document->Close();
}
} // namespace
