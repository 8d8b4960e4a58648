// Data objects on the system clipboard: formats offered under their MIME types and rendered only when read,
// text decoded up to its end, flushing into plain data, emptying, and pasting from the object or from what
// it left.

#include "platform/owl/OleClipboard.h"
#include "platform/com/ComEnum.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>
#include <string>

namespace oleclipboardtest {

// A data object that renders each of its formats from a table of bytes and counts its renderings.
class TableDataObject final : public ComObject<IDataObject>
{
public:
    // Both arguments steer what a test can see: a failing enumFailure makes EnumFormatEtc refuse,
    // and destroyed is written by the destructor, so the flag it points to must outlive the last
    // reference to the object.
    TableDataObject(bool *destroyed, HRESULT enumFailure = S_OK)
        : mDestroyed(destroyed), mEnumFailure(enumFailure)
    {
    }
    ~TableDataObject() override { *mDestroyed = true; }

    // Offering the same format twice would list it twice but keep only the later bytes, since the
    // list grows while the map entry is replaced.
    void Offer(CLIPFORMAT format, std::string bytes)
    {
        FORMATETC record;
        record.cfFormat = format;
        mFormats.push_back(record);
        mData[format] = std::move(bytes);
    }
    int GetDataCalls() const { return mGetDataCalls; }

    // Counts the call before it looks at the request, so refused requests show up in GetDataCalls
    // as well.
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override
    {
        ++mGetDataCalls;
        const auto found = mData.find(format->cfFormat);
        if (found == mData.end() || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // The block is asked for at exactly the length of the bytes, with no terminator added: a
        // text case without a NUL really hands over none, and the reader has to stop at the size
        // of the block.
        medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, found->second.size());
        // With no object named here, the receiver frees the block itself through ReleaseStgMedium.
        medium->pUnkForRelease = nullptr;
        std::copy(found->second.begin(), found->second.end(),
                  static_cast<char *>(GlobalLock(medium->hGlobal)));
        GlobalUnlock(medium->hGlobal);
        return S_OK;
    }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **out) override
    {
        *out = nullptr;
        if (FAILED(mEnumFailure))
            return mEnumFailure;
        using FormatEnum = ComEnumOver<IEnumFORMATETC, ComEnumSnapshotNoClone<tagFORMATETC>>;
        return FormatEnum::Create(mFormats, out);
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }

private:
    bool *mDestroyed;
    HRESULT mEnumFailure;
    // Keeps the order of the Offer calls, which the map beside it would lose; the enumerator hands
    // the formats out from here.
    std::vector<tagFORMATETC> mFormats;
    std::map<CLIPFORMAT, std::string> mData;
    int mGetDataCalls = 0;
};

class OleClipboardTest : public OwlTest
{
protected:
    void SetUp() override
    {
        mClipboard = QGuiApplication::clipboard();
        mClipboard->clear();
        mCues = static_cast<CLIPFORMAT>(RegisterClipboardFormat("KestraneOwlCues"));
        ASSERT_NE(mCues, 0);
    }
    // Runs while the application and mDestroyed still exist: an object left on the clipboard
    // writes to mDestroyed when it goes.
    void TearDown() override { mClipboard->clear(); }

    // Unicode text and the registered format, as a copy of cues offers them.
    COMPtr<TableDataObject> MakeData(HRESULT enumFailure = S_OK)
    {
        COMPtr<TableDataObject> data(new TableDataObject(&mDestroyed, enumFailure));
        // UTF-16 with the low byte first: H, i, space, u umlaut and a NUL, five units in 10 bytes.
        // The length is given because the literal would otherwise end at its first zero byte.
        data->Offer(CF_UNICODETEXT, std::string("H\0i\0 \0\xfc\0\0\0", 10));
        // The zero in the middle shows whether binary data is carried whole rather than cut as
        // text would be.
        data->Offer(mCues, std::string("\x01\x00\x02", 3));
        return data;
    }
    QStringList ClipboardTypes() const
    {
        const QMimeData *data = mClipboard->mimeData();
        return data ? data->formats() : QStringList();
    }

    QClipboard *mClipboard = nullptr;
    CLIPFORMAT mCues = 0;
    // Shared by every object a test makes through the fixture, so it has to be set back to false
    // before a second object's end can be observed.
    bool mDestroyed = false;
    const QString mCuesType = QStringLiteral("application/x-kestrane-KestraneOwlCues");
};

TEST_F(OleClipboardTest, FormatsAreOfferedUnderTheirMimeTypesAndRenderedOnlyWhenRead)
{
    COMPtr<TableDataObject> data = MakeData();
    data->Offer(2, "bitmap");      // a predefined format without a MIME type here
    data->Offer(0xFEFE, "nobody"); // never registered
    ASSERT_EQ(OleSetClipboard(data.get()), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(data.get()), S_OK);
    // Four formats went in and two come out: those without a MIME type are dropped without failing
    // the call, and the rest keep the order in which they were offered.
    EXPECT_EQ(ClipboardTypes(), QStringList({QStringLiteral("text/plain"), mCuesType}));
    // Still zero after listing the types, so neither setting the clipboard nor asking for its
    // formats renders anything.
    EXPECT_EQ(data->GetDataCalls(), 0);

    EXPECT_EQ(mClipboard->text(), QString::fromUtf8("Hi \xc3\xbc"));
    EXPECT_EQ(mClipboard->mimeData()->data(mCuesType), QByteArray("\x01\x00\x02", 3));
    // One rendering for the text and one for the cues.
    EXPECT_EQ(data->GetDataCalls(), 2);
}

TEST_F(OleClipboardTest, TextIsReadUpToItsEnd)
{
    struct Case
    {
        const char *name;
        CLIPFORMAT format;
        std::string bytes;
        QString expected;
    };
    // The first case is a, b, NUL, c in 8 bytes, so the c must not appear. In the narrow one, byte
    // e9 becomes an e acute and 80 the euro sign, and "rest" after the NUL is dropped.
    const Case cases[] = {
        {"Unicode up to its NUL", CF_UNICODETEXT, std::string("a\0b\0\0\0c\0", 8), QStringLiteral("ab")},
        {"Unicode without a NUL", CF_UNICODETEXT, std::string("a\0b\0", 4), QStringLiteral("ab")},
        {"narrow text is Windows-1252", CF_TEXT, std::string("caf\xe9 \x80\0rest", 11),
         QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")},
        {"narrow text without a NUL", CF_TEXT, "plain", QStringLiteral("plain")},
    };
    for (const Case &c : cases)
    {
        COMPtr<TableDataObject> data(new TableDataObject(&mDestroyed));
        data->Offer(c.format, c.bytes);
        ASSERT_EQ(OleSetClipboard(data.get()), S_OK) << c.name;
        EXPECT_EQ(mClipboard->text(), c.expected) << c.name;
    }
}

TEST_F(OleClipboardTest, FlushingKeepsTheDataAndLetsTheObjectGo)
{
    COMPtr<TableDataObject> data = MakeData();
    ASSERT_EQ(OleSetClipboard(data.get()), S_OK);
    // Drops the test's own reference; the object lives on only because the clipboard holds one.
    data.reset();
    EXPECT_FALSE(mDestroyed);

    EXPECT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_TRUE(mDestroyed);
    EXPECT_EQ(mClipboard->text(), QString::fromUtf8("Hi \xc3\xbc"));
    EXPECT_EQ(mClipboard->mimeData()->data(mCuesType), QByteArray("\x01\x00\x02", 3));
    // Null does not count as a match for a clipboard that has no data object.
    EXPECT_EQ(OleIsCurrentClipboard(nullptr), S_FALSE);
    EXPECT_EQ(OleFlushClipboard(), S_OK);
}

TEST_F(OleClipboardTest, NullEmptiesTheClipboardAndOtherDataLetsTheObjectGo)
{
    COMPtr<TableDataObject> data = MakeData();
    ASSERT_EQ(OleSetClipboard(data.get()), S_OK);
    EXPECT_EQ(OleSetClipboard(nullptr), S_OK);
    EXPECT_TRUE(ClipboardTypes().isEmpty());
    EXPECT_EQ(OleIsCurrentClipboard(data.get()), S_FALSE);
    // The test held the last reference, so the object ends here only if the clipboard gave up its
    // own when it was emptied.
    data.reset();
    EXPECT_TRUE(mDestroyed);

    // The first object left the flag true, and the check further down would pass without proving
    // anything.
    mDestroyed = false;
    data = MakeData();
    ASSERT_EQ(OleSetClipboard(data.get()), S_OK);
    data.reset();
    // Set through Qt rather than OleSetClipboard: the object is let go all the same, and the flush
    // after it leaves the foreign text alone.
    mClipboard->setText(QStringLiteral("someone else"));
    EXPECT_TRUE(mDestroyed);
    EXPECT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(mClipboard->text(), QStringLiteral("someone else"));
}

TEST_F(OleClipboardTest, AnEnumeratorFailureIsPassedOnAndLeavesTheClipboard)
{
    mClipboard->setText(QStringLiteral("before"));
    // The object fails when its formats are enumerated, and the checks below show that the earlier
    // text is still there and the object was not taken.
    COMPtr<TableDataObject> data = MakeData(E_OUTOFMEMORY);
    EXPECT_EQ(OleSetClipboard(data.get()), E_OUTOFMEMORY);
    EXPECT_EQ(mClipboard->text(), QStringLiteral("before"));
    EXPECT_EQ(OleIsCurrentClipboard(data.get()), S_FALSE);
}

TEST_F(OleClipboardTest, APasteReadsTheObjectAndThenTheRegisteredFormatsItLeft)
{
    COMPtr<TableDataObject> data = MakeData();
    ASSERT_EQ(OleSetClipboard(data.get()), S_OK);
    COMPtr<IDataObject> pasted;
    ASSERT_EQ(OleGetClipboard(pasted.put()), S_OK);
    // Within the same program a paste gets the very object that was set, not a copy or a wrapper.
    EXPECT_EQ(pasted.get(), static_cast<IDataObject *>(data.get()));
    pasted.reset();
    // With both references gone the flush releases the object for good, so the second paste can
    // read only what was left behind.
    data.reset();
    ASSERT_EQ(OleFlushClipboard(), S_OK);

    ASSERT_EQ(OleGetClipboard(pasted.put()), S_OK);
    struct Case
    {
        const char *name;
        CLIPFORMAT format;
        DWORD tymed;
        HRESULT result;
        std::string bytes;
    };
    // After the flush only a registered format in global memory is answered. Text is refused here
    // although Qt's clipboard still offers it, as the flushing test shows.
    const Case cases[] = {
        {"registered", mCues, TYMED_HGLOBAL, S_OK, std::string("\x01\x00\x02", 3)},
        {"registered, other medium", mCues, TYMED_NULL, DV_E_FORMATETC, {}},
        {"text", CF_UNICODETEXT, TYMED_HGLOBAL, DV_E_FORMATETC, {}},
        {"registered, not on the clipboard",
         static_cast<CLIPFORMAT>(RegisterClipboardFormat("KestraneOwlNotThere")),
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
        // A refused request filled no medium, so there is nothing to read or release.
        if (FAILED(c.result))
            continue;
        ASSERT_EQ(medium.tymed, TYMED_HGLOBAL) << c.name;
        // Built with the size of the block, so the zero byte in the cues is compared too.
        EXPECT_EQ(
            std::string(static_cast<const char *>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal)),
            c.bytes)
            << c.name;
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
    }
}

// A plain TEST, because the fixture would bring an application with it.
TEST(OleClipboardWithoutApplicationTest, WithoutAGuiApplicationThereIsNoClipboard)
{
    // The program makes no application of its own and each test deletes its own (the test main checks).
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "an application of another test is still alive";
    bool destroyed = false;
    COMPtr<TableDataObject> data(new TableDataObject(&destroyed));
    EXPECT_EQ(OleSetClipboard(data.get()), CO_E_NOTINITIALIZED);
    EXPECT_EQ(OleIsCurrentClipboard(data.get()), CO_E_NOTINITIALIZED);
    EXPECT_EQ(OleFlushClipboard(), CO_E_NOTINITIALIZED);
    // Starts out non-null so that the last check proves the failing call clears it. The raw
    // pointer holds no reference, so overwriting it leaks nothing.
    IDataObject *pasted = data.get();
    EXPECT_EQ(OleGetClipboard(&pasted), CO_E_NOTINITIALIZED);
    EXPECT_EQ(pasted, nullptr);
}

} // namespace oleclipboardtest
