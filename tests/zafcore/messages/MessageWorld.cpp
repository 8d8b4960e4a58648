/*
 * Sets up the framework that the message tests run in and the small tools they build streams with.
 * ProcessFramework creates one framework on first use, registers it with COM and adds the message
 * classes and TestKey; TestFramework hands out its factory, and the stream helpers get their
 * stream classes from there. Hex, U32, StreamOf and operator+ assemble expected or damaged bytes
 * by hand, while DataBytes and InputStream convert between such bytes and streams. The framework
 * is shared by the tests of a process, so changes to it last until FreshProcessFramework resets
 * it.
 */
#include "tests/zafcore/messages/MessageWorld.h"

#include "platform/ComRuntime.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/IMacro.h"
#include "zafcore/core/ZAFFrameWork.h"
#include "zafcore/messages/BlockMessage.h"
#include "zafcore/messages/CompositeMessage.h"
#include "zafcore/messages/Macro.h"
#include "zafcore/messages/MessageContainer.h"
#include "zafcore/messages/StandardMsgClass.h"

#include <stdexcept>

namespace {
// The classes of the world beside the framework's own.
void RegisterWorldClasses(ZAFFrameWork &framework)
{
    RegisterMessageClasses(&framework.Factory());
    // Registered under the same id that TestKey::GetClassId answers, so a key saved in a stream
    // can be created again when it is read.
    COMPtr<IPersistClassObject> keys(new ZAFPersistClass<TestKey>(TestKey::kTestKeyClass));
    framework.Factory().RegisterClassObject(keys.get());
}
} // namespace

// The static is initialised once, by the first caller. It is a pointer that nobody deletes, so the
// framework isn't torn down among the other statics at exit.
ZAFFrameWork &ProcessFramework()
{
    static ZAFFrameWork *const framework = [] {
        ZAFFrameWork *made = ZAFFrameWork::Create();
        made->AddRef();
        made->Initialize();
        DWORD cookie = 0;
        // The client library can find the framework through this registration. The cookie is
        // dropped because the registration is never revoked.
        CoRegisterClassObject(CLSID_ZAFFrameWork, static_cast<IZAFFrameWork *>(made), CLSCTX_INPROC_SERVER,
                              REGCLS_MULTIPLEUSE, &cookie);
        // Whatever the client library fetched before came from no framework or another one.
        ForgetFrameworkServices();
        RegisterWorldClasses(*made);
        return made;
    }();
    return *framework;
}

// Restarts the same object, so the COM registration and references to the framework stay valid.
// The world's classes have to be registered again after Initialize.
void FreshProcessFramework()
{
    ZAFFrameWork &framework = ProcessFramework();
    framework.Cleanup();
    framework.Initialize();
    RegisterWorldClasses(framework);
}

// Returns a borrowed pointer: no reference is added for the caller. Tests also call it just to
// make sure the framework exists.
IObjectFactory *TestFramework()
{
    return &ProcessFramework().Factory();
}

void RegisterMessageClasses(IObjectFactory *factory)
{
    // The standard and composite classes are shared instances; the other three are created here,
    // and the local pointers let go of them when the function ends.
    factory->RegisterClassObject(static_cast<IStandardMsgFactory *>(&StandardMsgClass::Instance()));
    factory->RegisterClassObject(&CompositeMessageClass::Instance());
    COMPtr<IPersistClassObject> macros(new MacroClass);
    factory->RegisterClassObject(macros.get());
    COMPtr<IMessageClass> blocks(new BlockMessageClass(ZafClass::BlockMessage));
    factory->RegisterClassObject(blocks.get());
    COMPtr<IGenericClassObject> lists(new MessageContainerClass(ZafClass::MessageList));
    factory->RegisterClassObject(lists.get());
}

// The cast before HandOut matters: the object has several interface bases, and a caller must get
// the pointer that belongs to the interface it asked for.
HRESULT TestKey::QueryInterface(REFIID iid, void **out)
{
    if (iid == IPersistObject::iid)
        return HandOut(static_cast<IPersistObject *>(this), out);
    if (iid == ISettingsRegistrarKey::iid)
        return HandOut(static_cast<ISettingsRegistrarKey *>(this), out);
    return ComObject::QueryInterface(iid, out);
}

HRESULT TestKey::GetKind(LONG *kind)
{
    *kind = 1;
    return S_OK;
}

HRESULT TestKey::GetDescription(IAutoORXString *text)
{
    *text = "test key";
    return S_OK;
}

HRESULT TestKey::GetCategory(DWORD *category)
{
    *category = 0;
    return S_OK;
}

HRESULT TestKey::GetId(ZAFId *id)
{
    *id = mId;
    return S_OK;
}

// Reads exactly the one word that Save writes; a change to either must be made in both, or
// whatever follows the key in the stream is read from the wrong place.
HRESULT TestKey::Load(IBinInStream *stream)
{
    return stream->ReadUInt32(&mId);
}

HRESULT TestKey::Save(IBinOutStream *stream)
{
    return stream->WriteUInt32(mId);
}

HRESULT TestKey::GetClassId(ClassId *id)
{
    *id = kTestKeyClass;
    return S_OK;
}

COMPtr<IUnknown> NewTestKey(ZAFId id)
{
    // The cast names one base, since a TestKey has more than one path to IUnknown and a direct
    // conversion would be ambiguous.
    return COMPtr<IUnknown>(static_cast<ISettingsRegistrarKey *>(new TestKey(id)));
}

COMPtr<IBinOutStream> NewMemoryStream()
{
    COMPtr<IBinOutStreamClass> streams;
    TestFramework()->GetClassObject(ZafClass::BinOutStream, IBinOutStreamClass::iid, streams.putVoid());
    COMPtr<IBinOutStream> stream;
    // Throws instead of returning null, so callers can use the stream without a check.
    if (!streams || FAILED(streams->CreateMemory(256, stream.put())))
        throw std::runtime_error("no memory output stream");
    return stream;
}

Bytes DataBytes(IBinOutStream *stream)
{
    COMPtr<IBinStreamBuffer> buffer = QueryAs<IBinStreamBuffer>(stream);
    char *data = nullptr;
    DWORD length = 0;
    // A complete header is required: with fewer than 16 bytes, data + 16 would lie beyond data +
    // length and the range below would be invalid.
    if (!buffer || FAILED(buffer->GetBuffer(&data, &length)) || length < 16)
        throw std::runtime_error("not a memory output stream");
    return Bytes(data + 16, data + length);
}

// A refusal and a thrown XORX both end as a null pointer, so callers test the result and can't
// learn the code.
COMPtr<IBinInStream> InputStream(const Bytes &bytes)
{
    COMPtr<IBinInStreamClass> streams;
    TestFramework()->GetClassObject(ZafClass::BinInStream, IBinInStreamClass::iid, streams.putVoid());
    COMPtr<IBinInStream> stream;
    try
    {
        if (!streams || FAILED(streams->CreateOnBuffer(reinterpret_cast<const char *>(bytes.data()),
                                                       static_cast<DWORD>(bytes.size()), stream.put())))
            stream.reset();
    }
    catch (const XORX &)
    {
        stream.reset();
    }
    return stream;
}

Bytes StreamOf(const Bytes &data)
{
    // Four words make the 16-byte header, and the last two are the table positions, left at 0 for
    // a stream without tables. Three data bytes thus give a stream of 19 bytes.
    return U32(0x5509AAAA) + U32(3) + U32(0) + U32(0) + data;
}

// Items that aren't macros or don't give a name are skipped, so a position in the result need not
// be the index in the container.
std::vector<std::string> MacroNames(IContainer *macros)
{
    std::vector<std::string> names;
    DWORD count = 0;
    macros->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IMacro> macro;
        ORX::String name;
        if (SUCCEEDED(macros->GetItemAs(i, IMacro::iid, macro.putVoid())) && macro &&
            SUCCEEDED(macro->GetName(&name)))
            names.push_back(name.narrow());
    }
    return names;
}

// Spaces and line breaks are dropped before digits are paired, so they may stand anywhere: "01
// 0300" gives the bytes 1, 3 and 0. A digit left over at the end throws.
Bytes Hex(std::string_view text)
{
    Bytes bytes;
    std::string digits;
    for (char c : text)
    {
        if (c == ' ' || c == '\n')
            continue;
        digits += c;
        if (digits.size() == 2)
        {
            bytes.push_back(static_cast<BYTE>(std::stoul(digits, nullptr, 16)));
            digits.clear();
        }
    }
    if (!digits.empty())
        throw std::invalid_argument("odd number of hex digits");
    return bytes;
}

// Low byte first whatever the machine's own order: 0x5509AAAA becomes AA AA 09 55.
Bytes U32(DWORD value)
{
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

// The left side is taken by value and extended, so the caller's operands stay unchanged in a chain
// of additions.
Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
