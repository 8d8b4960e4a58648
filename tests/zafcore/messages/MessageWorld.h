#pragma once
// The world of the message tests and of the message fuzz target: the framework of the process with the
// message classes registered, a persistable test key, and the framework's binary streams over memory.
// Nothing here depends on a test framework.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/ISRKeyClass.h"

#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<BYTE>;

// Registers the class objects of standard, composite and block messages, macros and message lists;
// class ids already registered keep their class objects.
void RegisterMessageClasses(IObjectFactory *factory);

// A persistable settings key made of one id (kind 1), registered by TestFramework under kTestKeyClass.
// Stored form: the id as a u32.
class TestKey final : public ComObject<ISettingsRegistrarKey_PersistID>, public IPersistObject
{
public:
    static constexpr ClassId kTestKeyClass = 0x8F000001;

    explicit TestKey(ZAFId id = 0) : mId(id) {}
    explicit TestKey(IBinInStream *stream) { Load(stream); }

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ComObject::AddRef(); }
    ULONG Release() override { return ComObject::Release(); }
    HRESULT GetKind(LONG *kind) override;
    HRESULT GetDescription(IAutoORXString *text) override;
    HRESULT GetCategory(DWORD *category) override;
    HRESULT GetId(ZAFId *id) override;
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

private:
    ZAFId mId = 0;
};

// A new test key with one reference, as its key face.
COMPtr<IUnknown> NewTestKey(ZAFId id);

// A new output stream over growing memory.
COMPtr<IBinOutStream> NewMemoryStream();
// The bytes written so far on a memory output stream after its 16-byte header.
Bytes DataBytes(IBinOutStream *stream);
// An input stream over the bytes, which must outlive it; null when the stream refuses them (also when
// opening them throws).
COMPtr<IBinInStream> InputStream(const Bytes &bytes);
// A complete stream's bytes holding data: the 16-byte header without tables, then data.
Bytes StreamOf(const Bytes &data);

// The names of the macros in a list, in order; items that are not macros or have no name are left out.
std::vector<std::string> MacroNames(IContainer *macros);

// Bytes from hexadecimal text: pairs of digits, blanks ignored ("01 03 00 00 00").
Bytes Hex(std::string_view text);
// The u32 little-endian bytes of a value, for building expected streams.
Bytes U32(DWORD value);
Bytes operator+(Bytes a, const Bytes &b);
