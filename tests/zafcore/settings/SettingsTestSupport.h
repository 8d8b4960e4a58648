#pragma once
// Helpers of the settings tests: the stream world and the framework of the test process (key categories
// and id texts come from its dynamic-id factory), settings messages with a data record, and a client key of
// kind 0 that compares itself.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "tests/zafcore/stream/StreamWorld.h"
#include "zaf/client/BinStruct.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/ISRKeyClass.h"

#include <optional>
#include <string>

// The stream tests' world on the framework of the process (ProcessFramework, with the stream classes,
// the settings classes and the standard messages registered), for the streams the settings are written
// to and read from; key categories and id texts come from the same framework.
const StreamWorld &World();

// The category of a GUID in the world, for keys written on the world's streams.
WORD WorldCategoryOf(const GUID &family);
// The category of a GUID as the key class object and the key descriptions get it: from the framework of
// the process.
WORD FrameworkCategoryOf(const GUID &family);

// Where the data of a completed stream ends: at its first table, else at its end.
std::size_t DataEnd(const std::string &stream);
// The data of a completed stream, its header and tables left out.
std::string DataOf(const std::string &stream);
// The little-endian u32 at offset, and writing one there.
DWORD WordAt(const std::string &bytes, std::size_t offset);
void PutWord(std::string &bytes, std::size_t offset, DWORD value);

// A settings message under a key, with an optional data record; it answers IUnknown, IPersistObject,
// IMessage and ISettingsMessage.
class FakeSettingsMessage final : public ISettingsMessage
{
public:
    FakeSettingsMessage(ISettingsRegistrarKey *key, std::optional<BinStruct> record);

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetId(ZAFId *id) override;
    HRESULT GetFlags(DWORD *flags) override;
    HRESULT Clone(IMessage **) override { return E_NOTIMPL; }
    // The record, or null and E_NOTIMPL without one.
    HRESULT GetData(void **data) override;
    HRESULT SetSender(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT IsFromSender(IMessageHandler *, SHORT *) override { return E_NOTIMPL; }
    HRESULT Describe(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetSettingsKey(IUnknown **key) override;

private:
    ~FakeSettingsMessage() = default;
    ULONG mRefs = 0;
    COMPtr<ISettingsRegistrarKey> mKey;
    std::optional<BinStruct> mRecord;
};

// A one-field data record.
BinStruct RecordOfUInt32(DWORD value);
BinStruct RecordOfInt32(LONG value);
BinStruct RecordOfDouble(double value);
BinStruct RecordOfString(const ORX::String &text);

// A client key of kind 0 ordered by its number; it compares only with keys of its own class.
class CustomKey final : public ComObject<ISettingsRegistrarKey_Custom>
{
public:
    explicit CustomKey(int number, DWORD category = 0) : mNumber(number), mCategory(category) {}

    HRESULT QueryInterface(REFIID iid, void **out) override;
    HRESULT GetKind(LONG *kind) override;
    HRESULT GetDescription(IAutoORXString *text) override;
    HRESULT GetCategory(DWORD *category) override;
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT IsEqual(ISettingsRegistrarKey *other, SHORT *result) override;
    HRESULT IsLess(ISettingsRegistrarKey *other, SHORT *result) override;

private:
    int mNumber;
    DWORD mCategory;
};

// Keys made directly, handed out as ISettingsRegistrarKey with one reference.
COMPtr<ISettingsRegistrarKey> IdKey(ZAFId id, WORD category = 0);
COMPtr<ISettingsRegistrarKey> StringKey(const char *text, WORD category = 0);
COMPtr<ISettingsRegistrarKey> IdNumberKey(ZAFId id, DWORD number, WORD category = 0);
COMPtr<ISettingsRegistrarKey> TwoIdsNumberKey(ZAFId first, ZAFId second, DWORD number, WORD category = 0);
COMPtr<ISettingsRegistrarKey> IdStringKey(ZAFId id, const char *text, WORD category = 0);
