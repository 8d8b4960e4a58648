/*
 * Exercises the data-object part that CreateDataObject makes for an outer object by COM
 * aggregation: whose identity and reference count it uses, what its format list and enumerators
 * give back, and which calls it refuses. The fixture makes a class object, then an outer object
 * whose constructor creates the part, then asks the outer object for the part's
 * IZAFDataObjectInner face. Tests add FORMATETC records through that face and read them back
 * through enumerators. Because the part's faces count on the outer object, a test that wants both
 * gone has to drop mPart as well as mOuter.
 */
#include "host/clipboard/DataObjectBaseClass.h"

#include "host/app/ExternalConnection.h"
#include "tests/host/clipboard/TestDataObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An outer object that answers IUnknown itself and hands every other interface to the part.
class PlainOuter final : public IUnknown
{
public:
    // The part receives this object while mRefs is still 0, so it must not take and drop a
    // reference during creation: the count would go from 1 back to 0 and Release would delete the
    // half-built object.
    explicit PlainOuter(IZAFDataObjectClass *dataObjectClass)
    {
        dataObjectClass->CreateDataObject(this, mInner.put());
    }
    IUnknown *Inner() const { return mInner.get(); }
    ULONG References() const { return mRefs; }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        // COM compares objects by their IUnknown pointers, so this one interface must not be
        // passed on: mInner answers itself for it, and clients would see two identities.
        if (iid == IID_IUnknown)
        {
            *out = this;
            AddRef();
            return S_OK;
        }
        // No AddRef here, because the face that the part hands out has already counted its
        // reference on this object.
        return mInner->QueryInterface(iid, out);
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        // The count is copied first, as mRefs is gone once the object has deleted itself.
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ~PlainOuter() = default;
    // The part's own IUnknown, which does not count on the outer object; otherwise the two would
    // keep each other alive and mRefs could not reach 0.
    COMPtr<IUnknown> mInner;
    ULONG mRefs = 0;
};

// Sets two fields only; the others keep what FORMATETC starts with, which the enumeration test
// expects back as DVASPECT_CONTENT and lindex -1.
FORMATETC Format(CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL)
{
    FORMATETC record;
    record.cfFormat = format;
    record.tymed = tymed;
    return record;
}

class DataObjectAggBaseTest : public testing::Test
{
protected:
    // The order of these three matters: each initializer uses the member before it, and
    // destruction runs backwards, so the face goes before the outer object it counts on.
    COMPtr<IZAFDataObjectClass> mClass{CreateDataObjectClass()};
    COMPtr<PlainOuter> mOuter{new PlainOuter(mClass.get())};
    COMPtr<IZAFDataObjectInner> mPart = QueryAs<IZAFDataObjectInner>(mOuter.get());

    COMPtr<IEnumFORMATETC> Enumerate()
    {
        COMPtr<IEnumFORMATETC> enumerator;
        EXPECT_EQ(mPart->EnumFormatEtc(DATADIR_GET, enumerator.put()), S_OK);
        return enumerator;
    }
    // Taken by value because AddFormat wants a non-const pointer. A failed ASSERT_EQ leaves only
    // this function; the calling test goes on.
    void Add(std::vector<FORMATETC> formats)
    {
        for (FORMATETC &format : formats)
            ASSERT_EQ(mPart->AddFormat(&format), S_OK);
    }
};

TEST_F(DataObjectAggBaseTest, OuterObjectAnswersDataObjectThroughThePart)
{
    COMPtr<IDataObject> dataObject = QueryAs<IDataObject>(mOuter.get());
    ASSERT_TRUE(dataObject);
    EXPECT_EQ(static_cast<IDataObject *>(mPart.get()), dataObject.get());

    // Every face of the part counts on the outer object.
    const ULONG before = mOuter->References();
    dataObject->AddRef();
    EXPECT_EQ(mOuter->References(), before + 1);
    dataObject->Release();
    COMPtr<IUnknown> identity(dataObject.get(), IID_IUnknown);
    EXPECT_EQ(identity.get(), static_cast<IUnknown *>(mOuter.get()));

    // The inner IUnknown answers itself for IUnknown.
    COMPtr<IUnknown> inner(mOuter->Inner(), IID_IUnknown);
    EXPECT_EQ(inner.get(), mOuter->Inner());
}

TEST_F(DataObjectAggBaseTest, PartHoldsTheServerLockWhileItLives)
{
    // The fixture's own part is already in this count, which is why the last check expects one
    // less than held.
    const LONG held = ServerLock::Get().Count();
    COMPtr<PlainOuter> second(new PlainOuter(mClass.get()));
    EXPECT_EQ(ServerLock::Get().Count(), held + 1);
    second.reset();
    EXPECT_EQ(ServerLock::Get().Count(), held);
    // mPart holds a reference on the outer object, so resetting mOuter alone would leave the part
    // alive and the lock count unchanged.
    mPart.reset();
    mOuter.reset();
    EXPECT_EQ(ServerLock::Get().Count(), held - 1);
}

TEST_F(DataObjectAggBaseTest, PartRendersNothingItself)
{
    FORMATETC format = Format(CF_TEXT);
    FORMATETC canonical;
    STGMEDIUM medium;
    EXPECT_EQ(mPart->AddFormat(&format), S_OK);
    // The format was added just before and is still refused: the list feeds enumeration and gives
    // the part nothing to render.
    EXPECT_EQ(mPart->GetData(&format, &medium), DV_E_FORMATETC);
    EXPECT_EQ(medium.tymed, TYMED_NULL);
    EXPECT_EQ(mPart->GetDataHere(&format, &medium), E_NOTIMPL);
    EXPECT_EQ(mPart->QueryGetData(&format), E_NOTIMPL);
    EXPECT_EQ(mPart->GetCanonicalFormatEtc(&format, &canonical), E_NOTIMPL);
    EXPECT_EQ(mPart->SetData(&format, &medium, FALSE), E_NOTIMPL);
    DWORD connection = 0;
    EXPECT_EQ(mPart->DAdvise(&format, 0, nullptr, &connection), E_NOTIMPL);
    EXPECT_EQ(mPart->DUnadvise(0), E_NOTIMPL);
    EXPECT_EQ(mPart->EnumDAdvise(nullptr), E_NOTIMPL);
}

TEST_F(DataObjectAggBaseTest, NoFormatsEnumerateNothing)
{
    COMPtr<IEnumFORMATETC> enumerator = Enumerate();
    FORMATETC format;
    // Starts at a value Next cannot give here, so a 0 afterwards proves that it was written.
    ULONG fetched = 99;
    EXPECT_EQ(enumerator->Next(1, &format, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST_F(DataObjectAggBaseTest, NextCopiesWhatIsLeftAndAnswersFalseWhenShort)
{
    Add({Format(CF_TEXT), Format(CF_UNICODETEXT), Format(0xC123, TYMED_NULL)});
    COMPtr<IEnumFORMATETC> enumerator = Enumerate();

    FORMATETC first;
    // The fetched count may be left out when a single record is asked for.
    EXPECT_EQ(enumerator->Next(1, &first, nullptr), S_OK);
    EXPECT_EQ(first.cfFormat, CF_TEXT);

    FORMATETC rest[3];
    ULONG fetched = 0;
    // One of three records is consumed, so asking for three copies the two that are left and
    // answers S_FALSE; the next call finds none and reports 0.
    EXPECT_EQ(enumerator->Next(3, rest, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(rest[0].cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(rest[1].cfFormat, 0xC123);
    EXPECT_EQ(rest[1].tymed, TYMED_NULL);
    EXPECT_EQ(rest[1].dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(rest[1].lindex, -1);

    EXPECT_EQ(enumerator->Next(1, rest, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST_F(DataObjectAggBaseTest, SkipStopsAtTheEndAndResetStartsAgain)
{
    Add({Format(1), Format(2), Format(3)});
    COMPtr<IEnumFORMATETC> enumerator = Enumerate();
    FORMATETC format;
    ULONG fetched = 0;

    EXPECT_EQ(enumerator->Skip(2), S_OK);
    EXPECT_EQ(enumerator->Next(1, &format, &fetched), S_OK);
    EXPECT_EQ(format.cfFormat, 3);

    EXPECT_EQ(enumerator->Reset(), S_OK);
    // Skipping five of three answers S_FALSE but still moves to the end, so the following Next has
    // nothing to copy.
    EXPECT_EQ(enumerator->Skip(5), S_FALSE);
    EXPECT_EQ(enumerator->Next(1, &format, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    EXPECT_EQ(enumerator->Reset(), S_OK);
    FORMATETC all[3];
    EXPECT_EQ(enumerator->Next(3, all, &fetched), S_OK);
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(all[0].cfFormat, 1);
    EXPECT_EQ(all[2].cfFormat, 3);
}

TEST_F(DataObjectAggBaseTest, EnumeratorKeepsTheFormatsOfItsMaking)
{
    Add({Format(1)});
    COMPtr<IEnumFORMATETC> early = Enumerate();
    // Enough formats to move the part's storage, which the early enumerator must not read.
    for (CLIPFORMAT format = 2; format < 40; ++format)
        Add({Format(format)});

    FORMATETC formats[40];
    ULONG fetched = 0;
    EXPECT_EQ(early->Next(40, formats, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    // Formats 1 to 39 are in the part by now, so asking for 40 comes up one short and index 38
    // holds format 39. The early enumerator above still sees just the one format it was made with.
    EXPECT_EQ(Enumerate()->Next(40, formats, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 39u);
    EXPECT_EQ(formats[38].cfFormat, 39);

    // The enumerator outlives the data object.
    mPart.reset();
    mOuter.reset();
    EXPECT_EQ(early->Reset(), S_OK);
    EXPECT_EQ(early->Next(1, formats, &fetched), S_OK);
    EXPECT_EQ(formats[0].cfFormat, 1);
}

TEST_F(DataObjectAggBaseTest, EnumeratorAnswersItsOwnInterfacesOnly)
{
    COMPtr<IEnumFORMATETC> enumerator = Enumerate();
    EXPECT_TRUE(COMPtr<IUnknown>(enumerator.get(), IID_IUnknown));
    EXPECT_TRUE(QueryAs<IEnumFORMATETC>(enumerator.get()));
    // Any non-null start value will do; it shows that a refused query clears the pointer.
    void *other = &other;
    EXPECT_EQ(enumerator->QueryInterface(IDataObject::iid, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    IEnumFORMATETC *clone = enumerator.get();
    EXPECT_EQ(enumerator->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
}

TEST_F(DataObjectAggBaseTest, SetDirectionIsRefused)
{
    // A non-null marker that is not dereferenced: EnumFormatEtc has to overwrite it with null when
    // it refuses the direction.
    IEnumFORMATETC *enumerator = reinterpret_cast<IEnumFORMATETC *>(this);
    EXPECT_EQ(mPart->EnumFormatEtc(DATADIR_SET, &enumerator), E_FAIL);
    EXPECT_EQ(enumerator, nullptr);
    EXPECT_EQ(mPart->EnumFormatEtc(DATADIR_GET, nullptr), E_POINTER);
}

TEST_F(DataObjectAggBaseTest, AddFormatRefusesMissingRecordsAndDeviceFormats)
{
    EXPECT_EQ(mPart->AddFormat(nullptr), E_POINTER);
    FORMATETC forDevice = Format(CF_TEXT);
    // Only the pointer being non-null matters; it leads to no real device record, so AddFormat
    // must refuse without reading through it.
    forDevice.ptd = reinterpret_cast<DVTARGETDEVICE *>(&forDevice);
    EXPECT_EQ(mPart->AddFormat(&forDevice), E_INVALIDARG);

    FORMATETC format;
    ULONG fetched = 1;
    // Neither refused record may have reached the list.
    EXPECT_EQ(Enumerate()->Next(1, &format, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

} // namespace
