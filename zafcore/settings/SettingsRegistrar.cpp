#include "zafcore/settings/SettingsRegistrar.h"

#include "platform/com/ComEnum.h"
#include "zaf/client/BinStruct.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/ISettingsRegistrarData.h"
#include "zafcore/settings/SettingsRegistrarKeys.h"
#include "zafcore/settings/SimpleData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

namespace {
// The stream's answer for an object whose class did not create it; the stream has skipped its bytes.
constexpr HRESULT kObjectSkipped = static_cast<HRESULT>(0x80048209);

HRESULT ReadData(ISettingsRegistrarData_uint32 *data, DWORD *out)
{
    return data->GetValue(out);
}
HRESULT ReadData(ISettingsRegistrarData_int32 *data, LONG *out)
{
    return data->GetValue(out);
}
HRESULT ReadData(ISettingsRegistrarData_double *data, double *out)
{
    return data->GetValue(out);
}
HRESULT ReadData(ISettingsRegistrarData_String *data, ORX::String *out)
{
    return data->GetString(out);
}

bool ReadField(const BinStruct &record, DWORD *out)
{
    *out = record.GetUInt32(0);
    return true;
}
bool ReadField(const BinStruct &record, LONG *out)
{
    *out = record.GetInt32(0);
    return true;
}
bool ReadField(const BinStruct &record, double *out)
{
    *out = record.GetDouble(0);
    return true;
}
bool ReadField(const BinStruct &record, ORX::String *out)
{
    const ORX::String *text = record.GetString(0);
    if (!text)
        return false;
    *out = *text;
    return true;
}

// The value of the message's data record when the record is exactly one field of recordType.
template <class T> HRESULT ReadMessageRecord(IMessage *message, DWORD recordType, T *out)
{
    void *record = nullptr;
    if (FAILED(message->GetData(&record)) || !record)
        return E_FAIL;
    DWORD typeWord = 0;
    std::memcpy(&typeWord, record, sizeof typeWord);
    if (typeWord != recordType)
        return E_FAIL;
    return ReadField(BinStruct::CopyOf(record), out) ? S_OK : E_FAIL;
}

// A typed read: the value stored under key asked for DataInterface, else a message with a one-field
// record of recordType. The out value is zero whenever the read fails.
template <class DataInterface, class T>
HRESULT TypedRead(ISettingsRegistrar *registrar, IUnknown *key, DWORD recordType, T *out)
{
    if (!out)
        return E_POINTER;
    COMPtr<IPersistObject> value;
    HRESULT hr = registrar->GetValue(key, value.put());
    if (SUCCEEDED(hr) && !value)
        hr = E_FAIL;
    if (SUCCEEDED(hr))
    {
        COMPtr<DataInterface> data;
        hr = value->QueryInterface(DataInterface::iid, data.putVoid());
        if (SUCCEEDED(hr))
            hr = ReadData(data.get(), out);
        else
        {
            COMPtr<IMessage> message;
            hr = value->QueryInterface(IMessage::iid, message.putVoid());
            if (SUCCEEDED(hr))
                hr = ReadMessageRecord(message.get(), recordType, out);
        }
    }
    if (FAILED(hr))
        *out = T{};
    return hr;
}

// The 16-bit category a key files its pair under.
WORD CategoryOf(ISettingsRegistrarKey *key)
{
    DWORD category = 0;
    key->GetCategory(&category);
    return static_cast<WORD>(category);
}

// Sets a flag for the life of the object.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : mFlag(flag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &mFlag;
};
} // namespace

std::vector<SettingsRegistrar::CategoryPairs::Pair>::iterator
SettingsRegistrar::CategoryPairs::LowerBound(ISettingsRegistrarKey *key)
{
    return std::lower_bound(
        mPairs.begin(), mPairs.end(), key,
        [](const Pair &pair, ISettingsRegistrarKey *k) { return KeyLess(pair.key.get(), k); });
}

void SettingsRegistrar::CategoryPairs::Set(ISettingsRegistrarKey *key, IPersistObject *value)
{
    auto at = LowerBound(key);
    if (at != mPairs.end() && KeyEqual(at->key.get(), key))
    {
        Pair replaced{key, value};
        std::swap(*at, replaced);
        return;
    }
    mPairs.insert(at, Pair{key, value});
}

void SettingsRegistrar::CategoryPairs::AddIfAbsent(const Pair &pair)
{
    auto at = LowerBound(pair.key.get());
    if (at != mPairs.end() && KeyEqual(at->key.get(), pair.key.get()))
        return;
    mPairs.insert(at, pair);
}

void SettingsRegistrar::CategoryPairs::Remove(ISettingsRegistrarKey *key)
{
    auto at = std::find_if(mPairs.begin(), mPairs.end(),
                           [&](const Pair &pair) { return KeyEqual(pair.key.get(), key); });
    if (at == mPairs.end())
        return;
    // Released once the array is consistent again.
    Pair removed = std::move(*at);
    mPairs.erase(at);
}

COMPtr<ISettingsRegistrar> SettingsRegistrar::CreateStandalone()
{
    return COMPtr<ISettingsRegistrar>(new SettingsRegistrar(nullptr));
}

HRESULT SettingsRegistrar::SetValue(IUnknown *key, IUnknown *value)
{
    COMPtr<ISettingsRegistrarKey> k = QueryAs<ISettingsRegistrarKey>(key);
    if (!k)
        return E_FAIL;
    COMPtr<IPersistObject> v;
    if (value)
    {
        v = QueryAs<IPersistObject>(value);
        if (!v)
            return E_FAIL;
    }
    const LONG kind = KeyKind(k.get());
    if (kind < 0 || kind > 5)
        return E_FAIL;

    // What is replaced is released at the end, once entries and categories agree again.
    COMPtr<ISettingsRegistrarKey> replacedKey;
    COMPtr<IPersistObject> replacedValue;
    const WORD category = CategoryOf(k.get());
    auto found = mEntries.find(k);
    if (found == mEntries.end())
        mEntries.emplace(k, v);
    else
    {
        replacedValue = std::exchange(found->second, v);
        if (found->first.get() != k.get())
        {
            // An equal key may come with another category: its pair leaves the old category, so that no
            // enumeration shows the replaced value.
            const WORD oldCategory = CategoryOf(found->first.get());
            if (oldCategory != category)
                mCategories[oldCategory].Remove(found->first.get());
            // An equal key keeps the entry's place in the order.
            auto node = mEntries.extract(found);
            replacedKey = std::exchange(node.key(), k);
            mEntries.insert(std::move(node));
        }
    }
    mCategories[category].Set(k.get(), v.get());
    return S_OK;
}

HRESULT SettingsRegistrar::GetValue(IUnknown *key, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (COMPtr<ISettingsRegistrarKey> k = QueryAs<ISettingsRegistrarKey>(key))
    {
        auto found = mEntries.find(k);
        if (found != mEntries.end())
        {
            *out = COMPtr<IPersistObject>(found->second).detach();
            return S_OK;
        }
    }
    // A cycle of parents leads back here: this registrar has already been asked in this search.
    if (mSearchingParents)
        return E_FAIL;
    FlagScope searching(mSearchingParents);
    // A parent may change this registrar's parents while it is asked.
    const std::vector<COMPtr<ISettingsRegistrar>> parents = mParents;
    for (const auto &parent : parents)
    {
        if (SUCCEEDED(parent->GetValue(key, out)))
            return S_OK;
        *out = nullptr;
    }
    return E_FAIL;
}

namespace {
// Stores a new value object under key; the value dies when the registrar refuses it.
HRESULT StoreNew(ISettingsRegistrar *registrar, IUnknown *key, IPersistObject *value)
{
    COMPtr<IPersistObject> held(value);
    return registrar->SetValue(key, held.get());
}
} // namespace

HRESULT SettingsRegistrar::SetString(IUnknown *key, IAutoORXString *text)
{
    if (!text)
        return E_POINTER;
    return StoreNew(this, key, new RegistrarString(*text, 0));
}

HRESULT SettingsRegistrar::SetDouble(IUnknown *key, double value)
{
    return StoreNew(this, key, new DoubleData(value));
}

HRESULT SettingsRegistrar::SetInt32(IUnknown *key, LONG value)
{
    return StoreNew(this, key, new Int32Data(value));
}

HRESULT SettingsRegistrar::SetUint32(IUnknown *key, DWORD value)
{
    return StoreNew(this, key, new UInt32Data(value));
}

HRESULT SettingsRegistrar::GetString(IUnknown *key, IAutoORXString *out)
{
    return TypedRead<ISettingsRegistrarData_String>(this, key, BinStruct::String, out);
}

HRESULT SettingsRegistrar::GetDouble(IUnknown *key, double *out)
{
    return TypedRead<ISettingsRegistrarData_double>(this, key, BinStruct::Double, out);
}

HRESULT SettingsRegistrar::GetInt32(IUnknown *key, LONG *out)
{
    return TypedRead<ISettingsRegistrarData_int32>(this, key, BinStruct::Int32, out);
}

HRESULT SettingsRegistrar::GetUint32(IUnknown *key, DWORD *out)
{
    return TypedRead<ISettingsRegistrarData_uint32>(this, key, BinStruct::UInt32, out);
}

HRESULT SettingsRegistrar::SetWideString(IUnknown *key, const wchar_t *text)
{
    if (!text)
        return E_POINTER;
    return StoreNew(this, key, new RegistrarString(ORX::String(text), 0));
}

HRESULT SettingsRegistrar::GetWideString(IUnknown *key, wchar_t **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    ORX::String text;
    const HRESULT hr = GetString(key, &text);
    if (FAILED(hr))
        return hr;
    const std::wstring wide = text.wide();
    auto *copy = static_cast<wchar_t *>(std::malloc((wide.size() + 1) * sizeof(wchar_t)));
    if (!copy)
        return E_OUTOFMEMORY;
    std::wmemcpy(copy, wide.c_str(), wide.size() + 1);
    *out = copy;
    return hr;
}

HRESULT SettingsRegistrar::SetMessage(ISettingsMessage *message)
{
    if (!message)
        return E_POINTER;
    COMPtr<IUnknown> key;
    const HRESULT hr = message->GetSettingsKey(key.put());
    if (FAILED(hr))
        return hr;
    return SetValue(key.get(), message);
}

HRESULT SettingsRegistrar::GetMessage(IUnknown *key, ISettingsMessage **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IPersistObject> value;
    const HRESULT hr = GetValue(key, value.put());
    if (FAILED(hr))
        return hr;
    if (!value)
        return E_FAIL;
    return value->QueryInterface(ISettingsMessage::iid, reinterpret_cast<void **>(out));
}

HRESULT SettingsRegistrar::Remove(IUnknown *key)
{
    COMPtr<ISettingsRegistrarKey> k = QueryAs<ISettingsRegistrarKey>(key);
    if (!k)
        return E_FAIL;
    // Released at the end, once entries and categories agree again.
    decltype(mEntries)::node_type removed;
    auto found = mEntries.find(k);
    if (found != mEntries.end())
        removed = mEntries.extract(found);
    // The pair is filed under the category of the key stored, which an equal key given here need not share.
    const WORD category = CategoryOf(removed ? removed.key().get() : k.get());
    mCategories[category].Remove(k.get());
    return S_OK;
}

HRESULT SettingsRegistrar::Clone(ISettingsRegistrar **out)
{
    if (!out)
        return E_POINTER;
    auto *copy = new SettingsRegistrar(nullptr);
    copy->mEntries = mEntries;
    copy->mCategories = mCategories;
    copy->mParents = mParents;
    *out = copy;
    copy->AddRef();
    return S_OK;
}

void SettingsRegistrar::CollectCategory(WORD category, CategoryPairs &result,
                                        std::vector<const SettingsRegistrar *> &visited) const
{
    // A registrar reached a second time (two parents sharing one, or a cycle) has nothing new to add.
    if (std::find(visited.begin(), visited.end(), this) != visited.end())
        return;
    visited.push_back(this);
    auto found = mCategories.find(category);
    if (found == mCategories.end())
        return;
    for (const CategoryPairs::Pair &pair : found->second.Pairs())
        result.AddIfAbsent(pair);
    for (const auto &parent : mParents)
    {
        if (const auto *registrar = dynamic_cast<const SettingsRegistrar *>(parent.get()))
            registrar->CollectCategory(category, result, visited);
    }
}

HRESULT SettingsRegistrar::EnumCategory(WORD category, IEnumData **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CategoryPairs result;
    std::vector<const SettingsRegistrar *> visited;
    CollectCategory(category, result, visited);

    // The values of one enumeration, kept alive by the enumerator and its clones.
    std::vector<COMPtr<IPersistObject>> values;
    for (const CategoryPairs::Pair &pair : result.Pairs())
        values.emplace_back(pair.value.get());
    return ComEnum<IEnumData, COMPtr<IPersistObject>>::Create(std::move(values), out);
}

HRESULT SettingsRegistrar::AddParent(ISettingsRegistrar *parent)
{
    if (!parent)
        return E_POINTER;
    mParents.emplace_back(parent);
    return S_OK;
}

HRESULT SettingsRegistrar::RemoveParent(ISettingsRegistrar *parent)
{
    auto at =
        std::find_if(mParents.begin(), mParents.end(), [&](const auto &p) { return p.get() == parent; });
    if (at == mParents.end())
        return E_FAIL;
    // Released once the list is consistent again.
    COMPtr<ISettingsRegistrar> removed = std::move(*at);
    mParents.erase(at);
    return S_OK;
}

HRESULT SettingsRegistrar::RemoveAll()
{
    // Released once both containers are empty: a value's release may call back into the registrar.
    auto entries = std::move(mEntries);
    auto categories = std::move(mCategories);
    mEntries.clear();
    mCategories.clear();
    return S_OK;
}

HRESULT SettingsRegistrar::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    RemoveAll();
    DWORD version = 0;
    if (FAILED(stream->ReadUInt32(&version)) || version != kVersion)
        return E_FAIL;
    DWORD count = 0;
    if (FAILED(stream->ReadUInt32(&count)))
        return E_FAIL;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<ISettingsRegistrarKey> key;
        COMPtr<IPersistObject> value;
        bool dropped = false;
        HRESULT hr = stream->ReadSharedObject(ISettingsRegistrarKey::iid, key.putVoid());
        if (hr == kObjectSkipped)
            dropped = true;
        else if (FAILED(hr))
            return hr;
        hr = stream->ReadSharedObject(IPersistObject::iid, value.putVoid());
        if (hr == kObjectSkipped)
            dropped = true;
        else if (FAILED(hr))
            return hr;
        // Every entry takes bytes of the stream, so a count beyond the data ends here.
        if (stream->GetStatus() != S_OK)
            return E_FAIL;
        if (dropped)
            continue;
        // A saved registrar never holds a null key.
        if (!key)
            return E_FAIL;
        hr = SetValue(key.get(), value.get());
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT SettingsRegistrar::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // Taken first, so that the count is that of the entries written and a Save that calls back into
    // the registrar cannot change what is being walked.
    std::vector<std::pair<COMPtr<IPersistObject>, COMPtr<IPersistObject>>> persisted;
    for (const auto &[key, value] : mEntries)
    {
        if (COMPtr<IPersistObject> persistKey = QueryAs<IPersistObject>(key.get()))
            persisted.emplace_back(std::move(persistKey), value);
    }
    stream->WriteUInt32(kVersion);
    stream->WriteUInt32(static_cast<DWORD>(persisted.size()));
    for (const auto &[key, value] : persisted)
    {
        stream->WriteSharedPersistObject(key.get());
        stream->WriteSharedPersistObject(value.get());
    }
    return stream->GetStatus() == S_OK ? S_OK : E_FAIL;
}

HRESULT SettingsRegistrar::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::SettingsRegistrar;
    return S_OK;
}

SettingsRegistrarClass &SettingsRegistrarClass::Instance()
{
    static SettingsRegistrarClass instance;
    return instance;
}

HRESULT SettingsRegistrarClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::SettingsRegistrar;
    return S_OK;
}

HRESULT SettingsRegistrarClass::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT SettingsRegistrarClass::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = ORX::String("SettingsRegistrar");
    return S_OK;
}

HRESULT SettingsRegistrarClass::CreateInstance(IUnknown *outer, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer && iid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    // The inner reference keeps the new registrar alive while it is asked; it dies here when it does
    // not answer the interface.
    COMPtr<IUnknown> inner((new SettingsRegistrar(outer))->InnerUnknown());
    return inner->QueryInterface(iid, out);
}

HRESULT SettingsRegistrarClass::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IPersistObject> registrar(static_cast<IPersistObject *>(new SettingsRegistrar(nullptr)));
    const HRESULT hr = registrar->Load(stream);
    if (FAILED(hr))
        return hr;
    *out = registrar.detach();
    return S_OK;
}

IUnknown *CreateFrameworkSettingsRegistrar(IUnknown *outer)
{
    IUnknown *inner = (new SettingsRegistrar(outer))->InnerUnknown();
    inner->AddRef();
    return inner;
}
