/*
 * Tests the data-object class object: what it answers about itself, when it refuses to create a
 * part, and how it puts a client's data object on the clipboard and takes it off again.
 * SetClipboard offers the object's enumerated formats as MIME types, and the bytes are fetched
 * through GetData when a reader wants them. ReleaseClipboard then flushes, empties or leaves the
 * clipboard, depending on the object's flush answer and on whether the clipboard still holds its
 * data. The class object keeps a reference to the object it was given, so tests drop their own and
 * watch a destroyed flag.
 */
#include "host/clipboard/DataObjectBaseClass.h"

#include "platform/owl/OleClipboard.h"
#include "platform/owl/TApplication.h"
#include "tests/host/clipboard/TestDataObject.h"
#include "zaf/interfaces/ZafIds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

TEST(DataObjectBaseClassObjectTest, AnswersItsIdNameAndInterfaces)
{
    COMPtr<IZAFDataObjectClass> dataObjectClass(CreateDataObjectClass());
    ClassId id = 0;
    EXPECT_EQ(dataObjectClass->GetClassId(&id), S_OK);
    // The literal pins the number itself, so a changed constant is noticed as well as a wrong
    // answer.
    EXPECT_EQ(id, 0x8000001Au);
    EXPECT_EQ(id, ZafClass::ClipboardDataObject);
    // Non-null at first, so the null found afterwards must have been written by GetCategory.
    const GUID *category = &IID_IUnknown;
    EXPECT_EQ(dataObjectClass->GetCategory(&category), S_OK);
    EXPECT_EQ(category, nullptr);
    ORX::String name;
    EXPECT_EQ(dataObjectClass->GetClassName(&name), S_OK);
    EXPECT_EQ(name, "DataObjectBase");

    EXPECT_EQ(QueryAs<IZAFClassObject>(dataObjectClass.get()).get(), dataObjectClass.get());
    EXPECT_EQ(COMPtr<IUnknown>(dataObjectClass.get(), IID_IUnknown).get(), dataObjectClass.get());
    void *other = &other;
    EXPECT_EQ(dataObjectClass->QueryInterface(IDataObject::iid, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST(DataObjectBaseClassObjectTest, StartsWithoutReferences)
{
    // A raw pointer on purpose: a COMPtr would take a reference of its own and hide that the count
    // starts at 0. The pointer is not used after Release brings the count back to 0.
    IZAFDataObjectClass *dataObjectClass = CreateDataObjectClass();
    EXPECT_EQ(dataObjectClass->AddRef(), 1u);
    EXPECT_EQ(dataObjectClass->Release(), 0u);
}

TEST(DataObjectBaseClassObjectTest, DataObjectPartNeedsAnOuterObject)
{
    COMPtr<IZAFDataObjectClass> dataObjectClass(CreateDataObjectClass());
    // Starts non-null to show that the failing call clears it.
    IUnknown *inner = dataObjectClass.get();
    EXPECT_EQ(dataObjectClass->CreateDataObject(nullptr, &inner), E_FAIL);
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(dataObjectClass->CreateDataObject(dataObjectClass.get(), nullptr), E_POINTER);
}

TEST(DataObjectBaseClassObjectTest, ClipboardNeedsTheGuiApplication)
{
    // The window tests of this program make their application for themselves.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    COMPtr<IZAFDataObjectClass> dataObjectClass(CreateDataObjectClass());
    bool destroyed = false;
    COMPtr<TestDataObject> data(new TestDataObject(dataObjectClass.get(), {}, &destroyed));
    // The call fails for want of an application, yet the class object keeps the data object: after
    // data.reset() below it is still alive, and only ReleaseClipboard lets it go.
    EXPECT_EQ(dataObjectClass->SetClipboard(data.get()), CO_E_NOTINITIALIZED);
    EXPECT_EQ(OleIsCurrentClipboard(data.get()), CO_E_NOTINITIALIZED);
    EXPECT_EQ(OleFlushClipboard(), CO_E_NOTINITIALIZED);
    IDataObject *pasted = data.get();
    EXPECT_EQ(OleGetClipboard(&pasted), CO_E_NOTINITIALIZED);
    EXPECT_EQ(pasted, nullptr);
    data.reset();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(dataObjectClass->ReleaseClipboard(), S_OK);
    EXPECT_TRUE(destroyed);
}

// On the window layer's application, which each test of this program makes for itself.
class DataObjectClipboardTest : public testing::Test
{
protected:
    // The clipboard is shared beyond a single test, so it is emptied first. It can be fetched only
    // now that mApplication exists, and registering a format answers 0 on failure.
    void SetUp() override
    {
        mClipboard = QGuiApplication::clipboard();
        mClipboard->clear();
        mCues = static_cast<CLIPFORMAT>(RegisterClipboardFormat("KestraneTestCues"));
        ASSERT_NE(mCues, 0);
    }
    void TearDown() override
    {
        // The class object's reference goes before the clipboard is cleared, and both steps run
        // while the destroyed flags still exist for the objects' destructors to write to.
        mClass.reset();
        mClipboard->clear();
    }

    // The MIME types on the clipboard; an emptied clipboard may hold no data at all.
    QStringList ClipboardTypes() const
    {
        const QMimeData *data = mClipboard->mimeData();
        return data ? data->formats() : QStringList();
    }

    // Makes an object with one text format and one registered format, and binds it to mDestroyed.
    // A second object in the same test needs mOtherDestroyed to be told apart.
    COMPtr<TestDataObject> MakeData(TestDataObject::Options options)
    {
        COMPtr<TestDataObject> data(new TestDataObject(mClass.get(), options, &mDestroyed));
        // Ten bytes of little-endian UTF-16: four characters, the last of them U+00FC, and a
        // terminating zero. The length is given because the literal holds zero bytes.
        data->Offer(CF_UNICODETEXT, std::string("H\0i\0 \0\xfc\0\0\0", 10));
        // The zero in the middle shows that registered formats are carried by length and are not
        // cut off like text.
        data->Offer(mCues, std::string("\x01\x00\x02", 3));
        return data;
    }

    // Declared first, so the application exists before the other members are made and is destroyed
    // after them.
    TApplication mApplication{"clipboardtests"};
    QClipboard *mClipboard = nullptr;
    CLIPFORMAT mCues = 0;
    // Set when the test's data objects go; members, as the clipboard may let them go after the test.
    bool mDestroyed = false;
    bool mOtherDestroyed = false;
    COMPtr<IZAFDataObjectClass> mClass{CreateDataObjectClass()};
    const QString mCuesType = QStringLiteral("application/x-kestrane-KestraneTestCues");
};

TEST_F(DataObjectClipboardTest, OffersFormatsAndRendersThemWhenRead)
{
    COMPtr<TestDataObject> data = MakeData({});
    ASSERT_EQ(mClass->SetClipboard(data.get()), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(data.get()), S_OK);

    const QMimeData *offered = mClipboard->mimeData();
    ASSERT_NE(offered, nullptr);
    // The MIME types come in the order of the Offer calls; a registered format gets a fixed prefix
    // before its registered name.
    EXPECT_EQ(offered->formats(), QStringList({QStringLiteral("text/plain"), mCuesType}));
    // Listing the formats must not render anything; the two reads below then cost one GetData call
    // each, which makes 2.
    EXPECT_EQ(data->GetDataCalls(), 0);

    EXPECT_EQ(mClipboard->text(), QString::fromUtf8("Hi \xc3\xbc"));
    EXPECT_EQ(offered->data(mCuesType), QByteArray("\x01\x00\x02", 3));
    EXPECT_EQ(data->GetDataCalls(), 2);
    EXPECT_FALSE(offered->hasFormat(QStringLiteral("text/html")));
}

TEST_F(DataObjectClipboardTest, NarrowTextIsWindows1252UpToItsEnd)
{
    COMPtr<TestDataObject> data(new TestDataObject(mClass.get(), {}, &mDestroyed));
    // Eleven bytes: six of text, a zero and "rest", which must not be pasted. 0xE9 becomes U+00E9,
    // and 0x80 becomes the euro sign, which it is in Windows-1252 but not in Latin-1.
    data->Offer(CF_TEXT, std::string("caf\xe9 \x80\0rest", 11));
    ASSERT_EQ(mClass->SetClipboard(data.get()), S_OK);
    EXPECT_EQ(mClipboard->text(), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
}

TEST_F(DataObjectClipboardTest, NullEmptiesTheClipboardAndLetsTheObjectGo)
{
    COMPtr<TestDataObject> data = MakeData({});
    ASSERT_EQ(mClass->SetClipboard(data.get()), S_OK);
    data.reset();
    // The test's reference is gone, so what keeps the object alive is the one taken by
    // SetClipboard.
    EXPECT_FALSE(mDestroyed);

    EXPECT_EQ(mClass->SetClipboard(nullptr), S_OK);
    EXPECT_TRUE(mDestroyed);
    EXPECT_TRUE(ClipboardTypes().isEmpty());
    // Releasing with no object kept is no error.
    EXPECT_EQ(mClass->ReleaseClipboard(), S_OK);
}

TEST_F(DataObjectClipboardTest, NewDataObjectReplacesTheKeptOne)
{
    COMPtr<TestDataObject> first = MakeData({});
    ASSERT_EQ(mClass->SetClipboard(first.get()), S_OK);
    first.reset();

    COMPtr<TestDataObject> second(new TestDataObject(mClass.get(), {}, &mOtherDestroyed));
    second->Offer(CF_UNICODETEXT, std::string("2\0\0\0", 4));
    ASSERT_EQ(mClass->SetClipboard(second.get()), S_OK);
    // The first object goes during the second SetClipboard, without a ReleaseClipboard in between.
    EXPECT_TRUE(mDestroyed);
    EXPECT_FALSE(mOtherDestroyed);
    EXPECT_EQ(OleIsCurrentClipboard(second.get()), S_OK);
    EXPECT_EQ(mClipboard->text(), QStringLiteral("2"));
}

TEST_F(DataObjectClipboardTest, ReleaseWithFlushKeepsTheDataAfterTheObjectGoes)
{
    // The object answers the flush question, and answers it with 1.
    COMPtr<TestDataObject> data = MakeData({true, 1});
    ASSERT_EQ(mClass->SetClipboard(data.get()), S_OK);
    data.reset();

    // The bytes have to be rendered before the object is let go, since the reads below can no
    // longer reach it.
    EXPECT_EQ(mClass->ReleaseClipboard(), S_OK);
    EXPECT_TRUE(mDestroyed);
    const QMimeData *flushed = mClipboard->mimeData();
    ASSERT_NE(flushed, nullptr);
    EXPECT_EQ(mClipboard->text(), QString::fromUtf8("Hi \xc3\xbc"));
    EXPECT_EQ(flushed->data(mCuesType), QByteArray("\x01\x00\x02", 3));
    // With the data flushed no object is current, and asking about null does not count as a match.
    EXPECT_EQ(OleIsCurrentClipboard(nullptr), S_FALSE);
}

TEST_F(DataObjectClipboardTest, ReleaseWithoutFlushEmptiesTheClipboard)
{
    // Here the answer is 0, so the offered formats go together with the object.
    COMPtr<TestDataObject> data = MakeData({true, 0});
    ASSERT_EQ(mClass->SetClipboard(data.get()), S_OK);
    data.reset();

    EXPECT_EQ(mClass->ReleaseClipboard(), S_OK);
    EXPECT_TRUE(mDestroyed);
    EXPECT_TRUE(ClipboardTypes().isEmpty());
}

TEST_F(DataObjectClipboardTest, ReleaseOfAnObjectThatCannotSayLeavesEverything)
{
    // With the first option false, QueryInterface does not give out IZAFDataObjectFlush, so the 1
    // is never read.
    COMPtr<TestDataObject> data = MakeData({false, 1});
    ASSERT_EQ(mClass->SetClipboard(data.get()), S_OK);
    const ULONG references = data->References();

    // Two rounds, so that a release which dropped one reference per call would show in the count.
    for (int call = 0; call < 2; ++call)
    {
        EXPECT_EQ(mClass->ReleaseClipboard(), S_OK);
        EXPECT_EQ(data->References(), references);
        EXPECT_EQ(OleIsCurrentClipboard(data.get()), S_OK);
        EXPECT_EQ(mClipboard->text(), QString::fromUtf8("Hi \xc3\xbc"));
    }
    data.reset();
    EXPECT_FALSE(mDestroyed);
    // ReleaseClipboard did not let this object go, so the class object is dropped and the
    // clipboard cleared before the flag is expected to be set.
    mClass.reset();
    mClipboard->clear();
    EXPECT_TRUE(mDestroyed);
}

TEST_F(DataObjectClipboardTest, ReleaseAfterOtherDataLetsTheObjectGoAndLeavesTheClipboard)
{
    COMPtr<TestDataObject> data = MakeData({true, 0});
    ASSERT_EQ(mClass->SetClipboard(data.get()), S_OK);
    data.reset();

    mClipboard->setText(QStringLiteral("someone else"));
    // New data on the clipboard does not make the class object drop its reference; that waits for
    // ReleaseClipboard.
    EXPECT_FALSE(mDestroyed);
    // A flush answer of 0 would normally empty the clipboard, but the text there is no longer the
    // object's and has to stay.
    EXPECT_EQ(mClass->ReleaseClipboard(), S_OK);
    EXPECT_TRUE(mDestroyed);
    EXPECT_EQ(mClipboard->text(), QStringLiteral("someone else"));
}

TEST_F(DataObjectClipboardTest, EnumeratorFailureIsPassedOnAndTheObjectIsKept)
{
    mClipboard->setText(QStringLiteral("before"));
    // The third option makes EnumFormatEtc fail, so SetClipboard has no formats to offer and must
    // leave the earlier text in place.
    COMPtr<TestDataObject> data = MakeData({true, 1, E_OUTOFMEMORY});
    EXPECT_EQ(mClass->SetClipboard(data.get()), E_OUTOFMEMORY);
    EXPECT_EQ(mClipboard->text(), QStringLiteral("before"));
    EXPECT_EQ(OleIsCurrentClipboard(data.get()), S_FALSE);
    data.reset();

    EXPECT_FALSE(mDestroyed);
    // The object asks for a flush, but it never reached the clipboard, so releasing it must not
    // disturb the text.
    EXPECT_EQ(mClass->ReleaseClipboard(), S_OK);
    EXPECT_TRUE(mDestroyed);
    EXPECT_EQ(mClipboard->text(), QStringLiteral("before"));
}

TEST_F(DataObjectClipboardTest, FormatsThatCannotBeNamedAreNotOffered)
{
    COMPtr<TestDataObject> data(new TestDataObject(mClass.get(), {}, &mDestroyed));
    data->Offer(2, "bitmap");      // a predefined format of no MIME type here
    data->Offer(0xFEFE, "nobody"); // never registered
    // Two bytes, one UTF-16 character and no terminating zero: the text then ends where the block
    // ends.
    data->Offer(CF_UNICODETEXT, std::string("x\0", 2));
    ASSERT_EQ(mClass->SetClipboard(data.get()), S_OK);
    EXPECT_EQ(ClipboardTypes(), QStringList({QStringLiteral("text/plain")}));
    EXPECT_EQ(mClipboard->text(), QStringLiteral("x"));
}

// A paste reads the object itself while it is on the clipboard, then what it left there: the registered
// formats by their bytes, nothing else.
TEST_F(DataObjectClipboardTest, PasteReadsTheObjectAndThenWhatItLeft)
{
    COMPtr<TestDataObject> data = MakeData({true, 1});
    ASSERT_EQ(mClass->SetClipboard(data.get()), S_OK);
    COMPtr<IDataObject> pasted;
    ASSERT_EQ(OleGetClipboard(pasted.put()), S_OK);
    EXPECT_EQ(pasted.get(), static_cast<IDataObject *>(data.get()));
    // Both the pasted reference and the test's own must go first, or the object would outlive
    // ReleaseClipboard and mDestroyed would stay false.
    pasted.reset();
    data.reset();
    EXPECT_EQ(mClass->ReleaseClipboard(), S_OK);
    EXPECT_TRUE(mDestroyed);

    ASSERT_EQ(OleGetClipboard(pasted.put()), S_OK);
    struct Case
    {
        const char *name;
        CLIPFORMAT format;
        DWORD tymed;
        HRESULT result;
        std::string bytes;
    };
    // The text row fails although flushed text can still be read through QClipboard. In the last
    // row the name is registered, so the format has a valid number, but nobody offered it.
    const Case cases[] = {
        {"registered", mCues, TYMED_HGLOBAL, S_OK, std::string("\x01\x00\x02", 3)},
        {"registered, other medium", mCues, TYMED_NULL, DV_E_FORMATETC, {}},
        {"text", CF_UNICODETEXT, TYMED_HGLOBAL, DV_E_FORMATETC, {}},
        {"registered, not on the clipboard",
         static_cast<CLIPFORMAT>(RegisterClipboardFormat("KestraneTestNotThere")),
         TYMED_HGLOBAL,
         DV_E_FORMATETC,
         {}},
    };
    for (const Case &c : cases)
    {
        FORMATETC format;
        format.cfFormat = c.format;
        format.tymed = c.tymed;
        STGMEDIUM medium;
        ASSERT_EQ(pasted->GetData(&format, &medium), c.result) << c.name;
        // A failed GetData leaves no block to read or release.
        if (FAILED(c.result))
            continue;
        ASSERT_EQ(medium.tymed, TYMED_HGLOBAL) << c.name;
        // Built from the block's size, because the bytes contain a zero; the size must therefore
        // be exactly three.
        EXPECT_EQ(
            std::string(static_cast<const char *>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal)),
            c.bytes)
            << c.name;
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
    }
}

} // namespace
