#pragma once
// The framework's typed key/value store, with parent registrars consulted for keys it does not hold.
// It lives alone or aggregated into an outer object (the framework singleton aggregates one for the
// process-wide settings; root documents aggregate theirs).
//
// Keys are objects answering ISettingsRegistrarKey, kept in the key order (KeyLess); values are any
// persistable objects (or null), shared, never copied. Each key's 16-bit category also files the pair
// in that category's pair array, from which EnumCategory lists the values of a category merged over
// the parents.
//
// Persisted form (after what the stream writes for the object): u32 version 1, u32 count, then count
// times the key and the value, each written as a shared object. Only the entries are written; the
// categories are rebuilt from the keys on load, the parents belong to the owner.

#include "platform/com/COMPtr.h"
#include "platform/com/PolyObject.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/ISRKeyClass.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zafcore/settings/KeyOrder.h"

#include <map>
#include <vector>

class SettingsRegistrar final : public ComAggregate<ISettingsRegistrar, IPersistObject>
{
public:
    static constexpr DWORD kVersion = 1;

    // The (key, value) pairs filed under one category, sorted by KeyLess, each key at most once.
    class CategoryPairs
    {
    public:
        struct Pair
        {
            COMPtr<ISettingsRegistrarKey> key;
            COMPtr<IPersistObject> value;
        };

        // Replaces key and value of the pair whose key equals key, else inserts the pair in order.
        void Set(ISettingsRegistrarKey *key, IPersistObject *value);
        // Inserts the pair in order unless a pair with an equal key is there.
        void AddIfAbsent(const Pair &pair);
        // Removes the first pair whose key equals key.
        void Remove(ISettingsRegistrarKey *key);
        const std::vector<Pair> &Pairs() const { return mPairs; }

    private:
        // The first pair not less than key.
        std::vector<Pair>::iterator LowerBound(ISettingsRegistrarKey *key);

        std::vector<Pair> mPairs;
    };

    // A null outer makes a standalone registrar.
    explicit SettingsRegistrar(IUnknown *outer) : ComAggregate(outer) {}

    // A new standalone registrar, handed out with one reference.
    static COMPtr<ISettingsRegistrar> CreateStandalone();

    // ISettingsRegistrar. Keys are given as any interface of an object answering ISettingsRegistrarKey.
    // E_FAIL for a null key, an object that is no key, a kind outside 0 to 5, or a value that is not
    // persistable. An equal key replaces the stored key object; when it names another category, the
    // pair moves to that category.
    HRESULT SetValue(IUnknown *key, IUnknown *value) override;
    // The value here, else from the first parent that has it (depth first); E_FAIL and null when none
    // has it. A registrar reached again through a cycle of parents answers E_FAIL.
    HRESULT GetValue(IUnknown *key, IPersistObject **out) override;
    HRESULT SetString(IUnknown *key, IAutoORXString *text) override;
    HRESULT SetDouble(IUnknown *key, double value) override;
    HRESULT SetInt32(IUnknown *key, LONG value) override;
    HRESULT SetUint32(IUnknown *key, DWORD value) override;
    // Typed reads: the typed value, or the one-field data record of that type of a message stored as
    // the value. On failure the out value is zero (an empty string).
    HRESULT GetString(IUnknown *key, IAutoORXString *out) override;
    HRESULT GetDouble(IUnknown *key, double *out) override;
    HRESULT GetInt32(IUnknown *key, LONG *out) override;
    HRESULT GetUint32(IUnknown *key, DWORD *out) override;
    HRESULT Reserved13(IUnknown *, void *) override { return E_NOTIMPL; }
    HRESULT Reserved14(IUnknown *, void *) override { return E_NOTIMPL; }
    HRESULT SetWideString(IUnknown *key, const wchar_t *text) override;
    // A copy allocated with malloc, which the caller frees with free; null when the read fails.
    HRESULT GetWideString(IUnknown *key, wchar_t **out) override;
    HRESULT SetUnsigned(IUnknown *key, DWORD value) override { return SetUint32(key, value); }
    HRESULT GetUnsigned(IUnknown *key, DWORD *out) override { return GetUint32(key, out); }
    HRESULT SetSigned(IUnknown *key, LONG value) override { return SetInt32(key, value); }
    HRESULT GetSigned(IUnknown *key, LONG *out) override { return GetInt32(key, out); }
    // Stores the message under its own settings key.
    HRESULT SetMessage(ISettingsMessage *message) override;
    // E_FAIL for a null value; the QueryInterface failure for a value that is no settings message.
    HRESULT GetMessage(IUnknown *key, ISettingsMessage **out) override;
    // S_OK whether or not the key was here; the parents are not touched. The pair leaves the category of
    // the key stored, whatever category the equal key given names; E_FAIL for an object that is no key.
    HRESULT Remove(IUnknown *key) override;
    // A new standalone registrar with the same entries, categories and parents (the same objects).
    HRESULT Clone(ISettingsRegistrar **out) override;
    // The values of the category, sorted by their keys. When this registrar has never filed a key under
    // the category, the enumeration is empty and the parents are not asked; otherwise the parents that
    // are registrars of this class add the values of keys not seen yet, in parent order, recursively.
    HRESULT EnumCategory(WORD category, IEnumData **out) override;
    // Appends the parent with one reference; no test for duplicates or cycles.
    HRESULT AddParent(ISettingsRegistrar *parent) override;
    // Removes the first occurrence; E_FAIL when it is not a parent.
    HRESULT RemoveParent(ISettingsRegistrar *parent) override;
    // Empties entries and categories; the parents stay.
    HRESULT RemoveAll() override;

    // IPersistObject. Load empties the registrar first; a version other than 1 gives E_FAIL. Entries
    // whose key or value the stream skipped (an unregistered or refusing class) are dropped; any other
    // failure, or a stream that runs short, ends the load with a failure, keeping the entries read.
    HRESULT Load(IBinInStream *stream) override;
    // Entries whose key cannot persist itself are left out. E_FAIL when the stream went bad.
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    const std::vector<COMPtr<ISettingsRegistrar>> &Parents() const { return mParents; }
    std::size_t EntryCount() const { return mEntries.size(); }

private:
    // Adds the pairs of the category here and in the parents to result, skipping keys already there.
    void CollectCategory(WORD category, CategoryPairs &result,
                         std::vector<const SettingsRegistrar *> &visited) const;

    std::map<COMPtr<ISettingsRegistrarKey>, COMPtr<IPersistObject>, KeyLessFn> mEntries;
    // A category, once filed, stays (possibly empty).
    std::map<WORD, CategoryPairs> mCategories;
    std::vector<COMPtr<ISettingsRegistrar>> mParents;
    // Set while GetValue asks the parents.
    bool mSearchingParents = false;
};

// The registrar's class object (class id 0x80000001). It is never freed: AddRef and Release answer 1.
class SettingsRegistrarClass final
    : public StaticComObject<IPersistClassObject, Also<IZAFClassObject>, Also<IGenericClassObject>>
{
public:
    static SettingsRegistrarClass &Instance();

    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    // With an outer object only IUnknown may be asked for (CLASS_E_NOAGGREGATION otherwise): the outer
    // object gets the new registrar's inner IUnknown.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    // A standalone registrar loaded from the stream, as its IPersistObject with one reference; the
    // failure of its Load (and a null out value) when the stream holds no sound registrar.
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;

private:
    SettingsRegistrarClass() = default;
};

// The registrar that the framework singleton aggregates: its inner IUnknown with one reference.
IUnknown *CreateFrameworkSettingsRegistrar(IUnknown *outer);
