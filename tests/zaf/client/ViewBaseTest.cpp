// The view base collects its document's framework objects against the framework's real documents.

#include "zaf/client/ViewBase.h"

#include "TstDocument.h"

namespace {
using namespace tstdoc;

class ViewBaseTest : public DocumentTest
{
protected:
    // The document is made without naming a class GUID; the class registered just before is the
    // only one this manager has.
    void SetUp() override
    {
        documentClass = new TstDocumentClass(4);
        ASSERT_TRUE(documentClass->HasFrameworkClass());
        ASSERT_EQ(manager->RegisterDocumentClass(documentClass->GetFrameworkDocClass()), S_OK);
        ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    }

    COMPtr<TstDocumentClass> documentClass;
    COMPtr<IDocument> document;
};

TEST_F(ViewBaseTest, AViewOfATopLevelDocumentHasItsSettingsUndoHistoryClassAndApplication)
{
    ViewBase view(document.get());
    EXPECT_EQ(view.Document(), document.get());
    // A top-level document is its own root.
    EXPECT_EQ(view.RootDocument(), document.get());
    EXPECT_NE(view.Settings(), nullptr);
    // A fresh query must lead to the very same interface pointer; the temporary lives until the
    // comparison is done.
    EXPECT_EQ(view.Settings(), COMPtr<ISettingsRegistrar>(document.get(), ISettingsRegistrar::iid).get());
    EXPECT_NE(view.UndoHistory(), nullptr);
    EXPECT_EQ(view.UndoHistory(), COMPtr<IUndoHistory>(document.get(), IUndoHistory::iid).get());
    EXPECT_EQ(view.DocumentClass(), documentClass->GetFrameworkDocClass());
    COMPtr<IZAFApplication> application;
    document->GetApplication(application.put());
    EXPECT_EQ(view.Application(), application.get());
}

TEST_F(ViewBaseTest, TheViewHoldsTheObjectsItCollectedAndLetsThemGo)
{
    // Release returns the count that is left, so an AddRef and Release pair reads the current
    // count without changing it.
    document->AddRef();
    const ULONG before = document->Release();
    {
        ViewBase view(document.get());
        document->AddRef();
        // However many interfaces the view collected, the document's count is exactly one higher
        // while it lives, and falls back when the block ends.
        EXPECT_EQ(document->Release(), before + 1);
    }
    document->AddRef();
    EXPECT_EQ(document->Release(), before);
}

TEST_F(ViewBaseTest, AViewWithoutADocumentHasNothing)
{
    // Null is an allowed document: the getters then return null instead of failing.
    ViewBase view(nullptr);
    EXPECT_EQ(view.RootDocument(), nullptr);
    EXPECT_EQ(view.Settings(), nullptr);
    EXPECT_EQ(view.Application(), nullptr);
}
} // namespace
