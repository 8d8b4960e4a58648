/*
 * Gives settings tests a shared StreamWorld, helpers that cut apart and patch stream bytes, a
 * message and a key with canned answers, and short builders for records and registrar keys. The
 * world is built on first use and then shared by every caller, so class registrations made on it
 * persist from one test to the next. DataOf relies on DataEnd to find where the payload stops, and
 * DataEnd reads its header offsets through WordAt. A record from one of the RecordOf builders can
 * be handed to FakeSettingsMessage, which returns it through GetData.
 */
#include "tests/zafcore/settings/SettingsTestSupport.h"

#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/messages/StandardMsgClass.h"
#include "zafcore/settings/SettingsRegistrarKeys.h"

#include <algorithm>

const StreamWorld &World()
{
    // The static reference makes the lambda run once, on the first call; later calls return the
    // same object.
    static const StreamWorld &world = []() -> const StreamWorld & {
        // On the framework of the process, which the settings code asks for its dynamic ids and its key
        // class; a framework of its own would keep a second command class alive. Kept for the life of the
        // process.
        const auto *world = new StreamWorld(ProcessFramework());
        // Standard messages are read back as settings values.
        world->Factory()->RegisterClassObject(
            static_cast<IStandardMsgFactory *>(&StandardMsgClass::Instance()));
        return *world;
    }();
    return world;
}

WORD WorldCategoryOf(const GUID &family)
{
    return World().Category(family);
}

WORD FrameworkCategoryOf(const GUID &family)
{
    // Called for its side effect: the world has to exist before the id factory is asked.
    World();
    // The result of GetId is not checked, so 0 is what comes back if the call writes nothing.
    WORD category = 0;
    GetDynamicIdFactory()->GetId(&family, &category);
    return category;
}

// An offset of 0 means the table is absent. The data ends at the nearer table, or at the end of
// the stream when there is none. A stream under 16 bytes throws out_of_range in WordAt.
std::size_t DataEnd(const std::string &stream)
{
    const DWORD idTable = WordAt(stream, 8);
    const DWORD objectTable = WordAt(stream, 12);
    if (idTable && objectTable)
        return std::min(idTable, objectTable);
    // One of the two is zero here, so the OR yields the other: 0 and 40 give 40.
    if (idTable || objectTable)
        return idTable | objectTable;
    return stream.size();
}

std::string DataOf(const std::string &stream)
{
    const std::size_t headerLength = 16;
    return stream.substr(headerLength, DataEnd(stream) - headerLength);
}

// Reads four bytes, lowest first: 01 02 00 00 gives 513. The cast to unsigned char keeps a byte of
// 0x80 or above from sign-extending into the higher bits.
DWORD WordAt(const std::string &bytes, std::size_t offset)
{
    DWORD value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<DWORD>(static_cast<unsigned char>(bytes.at(offset + i))) << (8 * i);
    return value;
}

// Inverse of WordAt. It overwrites in place and never grows the string; at() throws if the range
// runs past the end.
void PutWord(std::string &bytes, std::size_t offset, DWORD value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<char>(value >> (8 * i));
}

FakeSettingsMessage::FakeSettingsMessage(ISettingsRegistrarKey *key, std::optional<BinStruct> record)
    : mKey(key), mRecord(std::move(record))
{
}

HRESULT FakeSettingsMessage::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IPersistObject::iid && iid != IMessage::iid &&
        iid != ISettingsMessage::iid)
        return E_NOINTERFACE;
    *out = static_cast<ISettingsMessage *>(this);
    AddRef();
    return S_OK;
}

ULONG FakeSettingsMessage::Release()
{
    // The count is copied first because no member may be read after the delete.
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FakeSettingsMessage::GetId(ZAFId *id)
{
    *id = 0x80110001;
    return S_OK;
}

HRESULT FakeSettingsMessage::GetFlags(DWORD *flags)
{
    *flags = MsgFlag::Setting;
    return S_OK;
}

HRESULT FakeSettingsMessage::GetData(void **data)
{
    // A message without a record reports E_NOTIMPL and a null pointer, not an empty record.
    if (!mRecord)
    {
        *data = nullptr;
        return E_NOTIMPL;
    }
    *data = mRecord->Data();
    return S_OK;
}

HRESULT FakeSettingsMessage::GetSettingsKey(IUnknown **key)
{
    *key = mKey.get();
    // The caller receives its own reference and must release it. A null key still returns S_OK.
    if (*key)
        (*key)->AddRef();
    return S_OK;
}

BinStruct RecordOfUInt32(DWORD value)
{
    BinStruct record(BinStruct::UInt32);
    record.SetUInt32(0, value);
    return record;
}

BinStruct RecordOfInt32(LONG value)
{
    BinStruct record(BinStruct::Int32);
    record.SetInt32(0, value);
    return record;
}

BinStruct RecordOfDouble(double value)
{
    BinStruct record(BinStruct::Double);
    record.SetDouble(0, value);
    return record;
}

BinStruct RecordOfString(const ORX::String &text)
{
    BinStruct record(BinStruct::String);
    record.SetString(0, text);
    return record;
}

HRESULT CustomKey::QueryInterface(REFIID iid, void **out)
{
    if (iid == ISettingsRegistrarKey::iid)
    {
        *out = static_cast<ISettingsRegistrarKey *>(this);
        AddRef();
        return S_OK;
    }
    // Other interface ids are left to the base class.
    return ComObject::QueryInterface(iid, out);
}

HRESULT CustomKey::GetKind(LONG *kind)
{
    *kind = 0;
    return S_OK;
}

HRESULT CustomKey::GetDescription(IAutoORXString *text)
{
    *text = "custom " + ORX::String(std::to_string(mNumber));
    return S_OK;
}

HRESULT CustomKey::GetCategory(DWORD *category)
{
    *category = mCategory;
    return S_OK;
}

HRESULT CustomKey::IsEqual(ISettingsRegistrarKey *other, SHORT *result)
{
    // The cast gives null for a key of another class, which then counts as unequal. Only the
    // number is compared, not the category; true is -1.
    auto *custom = dynamic_cast<CustomKey *>(other);
    *result = custom && custom->mNumber == mNumber ? -1 : 0;
    return S_OK;
}

HRESULT CustomKey::IsLess(ISettingsRegistrarKey *other, SHORT *result)
{
    // With numbers 3 and 5, 3 is less than 5 gives -1 and the reverse gives 0. A key of another
    // class also gives 0.
    auto *custom = dynamic_cast<CustomKey *>(other);
    *result = custom && mNumber < custom->mNumber ? -1 : 0;
    return S_OK;
}

COMPtr<ISettingsRegistrarKey> IdKey(ZAFId id, WORD category)
{
    return COMPtr<ISettingsRegistrarKey>(new SettingsRegistrarKey_PersistID(id, category));
}

COMPtr<ISettingsRegistrarKey> StringKey(const char *text, WORD category)
{
    return COMPtr<ISettingsRegistrarKey>(new RegistrarString(ORX::String(text), category));
}

COMPtr<ISettingsRegistrarKey> IdNumberKey(ZAFId id, DWORD number, WORD category)
{
    return COMPtr<ISettingsRegistrarKey>(new SettingsRegistrarKey_PersistIDAndUint32(id, number, category));
}

COMPtr<ISettingsRegistrarKey> TwoIdsNumberKey(ZAFId first, ZAFId second, DWORD number, WORD category)
{
    return COMPtr<ISettingsRegistrarKey>(
        new SettingsRegistrarKey_PersistIDPersistIDAndUint32(first, second, number, category));
}

COMPtr<ISettingsRegistrarKey> IdStringKey(ZAFId id, const char *text, WORD category)
{
    return COMPtr<ISettingsRegistrarKey>(
        new SettingsRegistrarKey_PersistIDAndString(id, ORX::String(text), category));
}
