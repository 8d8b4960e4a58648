#include "kscore/document/FixtureLibrary.h"

#include "kscore/document/ContainerStreams.h"
#include "kscore/lib/adjust/ItemChangeRelay.h"

#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/IBinStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
ORX::String TextOf(HRESULT (IFixtureClass::*get)(ORX::String *), IFixtureClass *type)
{
    ORX::String text;
    if (!type || FAILED((type->*get)(&text)))
        text.clear();
    return text;
}

bool SameId(IFixtureClass *a, IFixtureClass *b)
{
    const GUID *first = nullptr;
    const GUID *second = nullptr;
    return SUCCEEDED(a->GetIdPtr(&first)) && SUCCEEDED(b->GetIdPtr(&second)) && first && second &&
           std::memcmp(first, second, sizeof(GUID)) == 0;
}

COMPtr<IFixtureClass> TypeAt(IContainer *container, DWORD index)
{
    COMPtr<IFixtureClass> type;
    if (FAILED(container->GetItemAs(index, IFixtureClass::iid, type.putVoid())))
        type.reset();
    return type;
}

DWORD CountOf(IContainer *container)
{
    DWORD count = 0;
    if (!container || FAILED(container->GetCount(&count)))
        count = 0;
    return count;
}
} // namespace

FixtureLibrary::FixtureLibrary()
{
    CreateContainer(mTypes.put());
    // The windows that list the library follow a type edited in any other window.
    RelayItemChanges(mTypes.get());
    mKept = StoredForm(mTypes.get());
}

IFixtureClass *FixtureLibrary::FindFixtureClass(const ORX::String &name) const
{
    for (DWORD i = 0; i < CountOf(mTypes.get()); ++i)
    {
        COMPtr<IFixtureClass> type = TypeAt(mTypes.get(), i);
        if (type && TextOf(&IFixtureClass::GetName, type.get()) == name)
            return type.get();
    }
    return nullptr;
}

HRESULT FixtureLibrary::AddFixtureClass(IFixtureClass *type)
{
    if (!mTypes)
        return E_FAIL;
    if (!type)
        return E_POINTER;
    return mTypes->Append(type);
}

DWORD FixtureLibrary::MergeFixtureClasses(IContainer *types)
{
    DWORD added = 0;
    for (DWORD i = 0; mTypes && i < CountOf(types); ++i)
    {
        COMPtr<IFixtureClass> type = TypeAt(types, i);
        if (!type)
            continue;
        bool known = false;
        for (DWORD k = 0; k < CountOf(mTypes.get()) && !known; ++k)
            if (COMPtr<IFixtureClass> own = TypeAt(mTypes.get(), k))
                known = SameId(own.get(), type.get());
        if (!known && SUCCEEDED(mTypes->Append(type.get())))
            ++added;
    }
    return added;
}

bool FixtureLibrary::Read(IStorage *storage)
{
    if (!storage || !mTypes)
        return false;
    // A file without the stream (one made when the library was missing) holds no types.
    {
        COMPtr<IStream> element;
        if (storage->OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, element.put()) ==
            STG_E_FILENOTFOUND)
            return true;
    }
    COMPtr<IBinInStream> stream;
    try
    {
        if (IBinInStreamClass *streams = GetBinInStreamClass())
            streams->CreateOnStorage(nullptr, storage, kStreamName, stream.put());
    }
    catch (const XORX &error)
    {
        report(ORX::String("The fixture library could not be read (") + error.message +
               ORX::String("). It is not saved until the program starts with a library that reads."));
        mReadFailed = true;
        return false;
    }
    COMPtr<IContainer> loaded;
    CreateContainer(loaded.put());
    COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(loaded.get());
    HRESULT hr = E_FAIL;
    ORX::String reason("the library is damaged");
    try
    {
        if (persist && stream && SUCCEEDED(stream->GetStatus()))
            hr = persist->Load(stream.get());
        if (SUCCEEDED(hr) && stream && FAILED(stream->GetStatus()))
            hr = stream->GetStatus();
    }
    catch (const NeedAppUpdate &)
    {
        hr = E_FAIL;
        reason = ORX::String("it was written by a newer version of the program");
    }
    catch (const XORX &error)
    {
        hr = error.hr;
        reason = error.message;
    }
    if (FAILED(hr))
    {
        report(ORX::String("The fixture library could not be read (") + reason +
               ORX::String("). It is not saved until the program starts with a library that reads."));
        mReadFailed = true;
        return false;
    }
    std::vector<COMPtr<IFixtureClass>> types;
    types.reserve(32);
    for (DWORD i = 0; i < CountOf(loaded.get()); ++i)
        if (COMPtr<IFixtureClass> type = TypeAt(loaded.get(), i))
            types.push_back(std::move(type));
    std::sort(types.begin(), types.end(), [](const COMPtr<IFixtureClass> &a, const COMPtr<IFixtureClass> &b) {
        return TextOf(&IFixtureClass::GetManufacturer, a.get()) <
               TextOf(&IFixtureClass::GetManufacturer, b.get());
    });
    for (const COMPtr<IFixtureClass> &type : types)
        mTypes->Append(type.get());
    mKept = StoredForm(mTypes.get());
    return true;
}

bool FixtureLibrary::Write(IStorage *storage)
{
    if (mReadFailed || !storage || !mTypes)
        return false;
    COMPtr<IBinOutStream> stream;
    if (IBinOutStreamClass *streams = GetBinOutStreamClass())
        streams->CreateOnStorage(storage, kStreamName, stream.put());
    COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(mTypes.get());
    if (!stream || !persist)
        return false;
    const HRESULT hr = persist->Save(stream.get());
    return SUCCEEDED(hr) && SUCCEEDED(stream->GetStatus());
}

bool FixtureLibrary::Changed() const
{
    return !mReadFailed && mTypes && StoredForm(mTypes.get()) != mKept;
}

void FixtureLibrary::MarkKept()
{
    if (mTypes)
        mKept = StoredForm(mTypes.get());
}

void FixtureLibrary::report(const ORX::String &text)
{
    WriteDiagnosticLine(text.narrow().c_str());
    if (mReporter)
        mReporter(text);
}
