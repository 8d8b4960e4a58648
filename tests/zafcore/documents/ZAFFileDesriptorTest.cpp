// The file type descriptor: what it was made with comes back unchanged, and a registered show type is
// found by the document manager whatever the letter case of a file's extension.

#include "zaf/client/ZAFFileDesriptor.h"

#include "tests/zafcore/documents/DocManagerTestSupport.h"
#include "zafcore/documents/DocManager.h"

#include <gtest/gtest.h>

using namespace doctest;

TEST(ZAFFileDesriptor, AnswersWhatItWasMadeWith)
{
    // The three numbers differ from one another, so a getter that answered with the wrong field
    // would show. The constructor takes the format first, while the flags and second flags come
    // last.
    COMPtr<IDocFileDescr> type(new ZAFFileDesriptor(0x1234, "ksshow", "Kestrane Show File", 3, 7));
    ORX::String extension, description;
    DWORD flags = 0, format = 0, second = 0;
    EXPECT_EQ(type->GetExtension(&extension), S_OK);
    EXPECT_EQ(type->GetDescription(&description), S_OK);
    EXPECT_EQ(type->GetFlags(&flags), S_OK);
    EXPECT_EQ(type->GetFormat(&format), S_OK);
    EXPECT_EQ(type->GetSecondFlags(&second), S_OK);
    EXPECT_EQ(extension, ORX::String("ksshow"));
    EXPECT_EQ(description, ORX::String("Kestrane Show File"));
    EXPECT_EQ(flags, 3u);
    EXPECT_EQ(format, 0x1234u);
    EXPECT_EQ(second, 7u);
    EXPECT_EQ(type->GetExtension(nullptr), E_POINTER);
    COMPtr<IUnknown> other;
    // A descriptor is not a document, so the query must be refused with the standard COM code.
    EXPECT_EQ(type->QueryInterface(IDocument::iid, other.putVoid()), E_NOINTERFACE);
}

// The type is registered as "ksshow" while the path ends in ".KSShow", so the match has to bridge
// both the dot and the letter case.
TEST(ZAFFileDesriptor, ATypeWithoutItsDotMatchesAFileOfItsExtensionInAnyCase)
{
    Framework();
    COMPtr<ZafCoreDocManager> manager(new ZafCoreDocManager);
    COMPtr<FakeDocClass> show(new FakeDocClass("Show", 0, 5));
    COMPtr<IDocFileDescr> type(
        new ZAFFileDesriptor(0, "ksshow", "Kestrane Show File", FileTypeFlag::Open, 0));
    show->AddFileType(type.get());
    manager->RegisterDocumentClass(show.get());
    COMPtr<IDocument> document;
    EXPECT_EQ(manager->OpenDocument("/shows/Gala.KSShow", 0, 0, document.put()), S_OK);
    // Compares pointers, not contents: the document must be opened with the very descriptor that
    // was registered.
    EXPECT_EQ(show->made.back()->openedAs, type.get());
    manager->Shutdown();
}
