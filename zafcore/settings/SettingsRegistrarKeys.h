#pragma once
// The framework's settings keys: an id, a text, an id and a number, two ids and a number, an id and a
// text. Every key carries a 16-bit category (the dynamic id of a category GUID, 0 for none), which
// takes no part in equality or order. Keys never change once made: the key class object makes them
// with their fields, or lets a new key read its fields once from a stream before handing it out.
// The text key is also the registrar's string value.
//
// Persisted form (after what the stream writes for the object): u32 format 1, u32 kind, u32 reserved 0,
// the category as a dynamic id, then the kind's fields (ids in the stream's id form, texts as stream
// strings, numbers as u32). The key class object reads the format and kind words; a key's own Load
// reads the rest.

#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/ISRKeyClass.h"
#include "zaf/interfaces/ISettingsRegistrarData.h"

// What every key class holds: object diagnostics, the reference count and the category.
class SRKeyBase : public ZAFObjectDiags
{
public:
    static constexpr DWORD kFormat = 1;

    // The kind number, as GetKind reports it.
    virtual LONG Kind() const = 0;
    WORD Category() const { return mCategory; }

protected:
    // A key made with its fields is sealed; a key made empty for reading is sealed by its first Load.
    SRKeyBase(WORD category, bool sealed, const char *diagnosticName);
    ~SRKeyBase() override = default;

    ULONG AddReference() { return ++mRefs; }
    // Deletes the key when the count returns to 0.
    ULONG ReleaseReference();

    // Reserved word, category and fields; refused (E_FAIL) on a sealed key, whose order in a registrar
    // must not change. E_FAIL when the stream went bad.
    HRESULT LoadKey(IBinInStream *stream);
    // The whole persisted form; E_FAIL when the stream went bad.
    HRESULT SaveKey(IBinOutStream *stream);

    virtual ORX::String Describe() const = 0;
    virtual void LoadFields(IBinInStream *stream) = 0;
    virtual void SaveFields(IBinOutStream *stream) = 0;

private:
    static constexpr ULONG kDestroying = 0x40000000;
    ULONG mRefs = 0;
    WORD mCategory;
    bool mSealed;
};

// One key class: it answers IUnknown, ISettingsRegistrarKey and KeyInterface (one face), and
// IPersistObject and PersistFace (another face).
template <class KeyInterface, LONG KindNumber, class PersistFace = IPersistObject>
class SRKey : public SRKeyBase, public KeyInterface, public PersistFace
{
public:
    // Hand-written: the count is the key base's, which every kind shares and which is built from the
    // kind's category and diagnostic name, so the key face cannot be the toolkit's first entry.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == ISettingsRegistrarKey::iid || iid == KeyInterface::iid)
            *out = static_cast<KeyInterface *>(this);
        else if (iid == IPersistObject::iid || iid == PersistFace::iid)
            *out = static_cast<PersistFace *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return ReleaseReference(); }

    HRESULT GetKind(LONG *kind) override
    {
        if (!kind)
            return E_POINTER;
        *kind = KindNumber;
        return S_OK;
    }
    HRESULT GetDescription(IAutoORXString *text) override
    {
        if (!text)
            return E_POINTER;
        *text = Describe();
        return S_OK;
    }
    HRESULT GetCategory(DWORD *category) override
    {
        if (!category)
            return E_POINTER;
        *category = Category();
        return S_OK;
    }

    HRESULT Load(IBinInStream *stream) override { return LoadKey(stream); }
    HRESULT Save(IBinOutStream *stream) override { return SaveKey(stream); }
    // Every kind is read back by the key class object.
    HRESULT GetClassId(ClassId *id) override
    {
        if (!id)
            return E_POINTER;
        *id = ZafClass::SettingsKeys;
        return S_OK;
    }

    LONG Kind() const override { return KindNumber; }

protected:
    SRKey(WORD category, bool sealed, const char *diagnosticName)
        : SRKeyBase(category, sealed, diagnosticName)
    {
    }
};

// Kind 1: a framework id.
class SettingsRegistrarKey_PersistID final : public SRKey<ISettingsRegistrarKey_PersistID, 1>
{
public:
    // An empty key that reads itself once from a stream.
    SettingsRegistrarKey_PersistID();
    SettingsRegistrarKey_PersistID(ZAFId id, WORD category);

    HRESULT GetId(ZAFId *id) override;

private:
    ORX::String Describe() const override;
    void LoadFields(IBinInStream *stream) override;
    void SaveFields(IBinOutStream *stream) override;

    ZAFId mId = 0;
};

// Kind 2: a text. It is also the registrar's string value (same class id, same persisted form).
class RegistrarString final : public SRKey<ISettingsRegistrarKey_String, 2, ISettingsRegistrarData_String>
{
public:
    RegistrarString();
    RegistrarString(const ORX::String &text, WORD category);

    // The key's text and the value's string (one slot of both interfaces); a copy.
    HRESULT GetString(IAutoORXString *text) override;

private:
    ORX::String Describe() const override;
    void LoadFields(IBinInStream *stream) override;
    void SaveFields(IBinOutStream *stream) override;

    ORX::String mText;
};

// Kind 3: a framework id and a number.
class SettingsRegistrarKey_PersistIDAndUint32 final
    : public SRKey<ISettingsRegistrarKey_PersistIDAndUint32, 3>
{
public:
    SettingsRegistrarKey_PersistIDAndUint32();
    SettingsRegistrarKey_PersistIDAndUint32(ZAFId id, DWORD number, WORD category);

    HRESULT GetId(ZAFId *id) override;
    HRESULT GetUint32Part(DWORD *number) override;

private:
    ORX::String Describe() const override;
    void LoadFields(IBinInStream *stream) override;
    void SaveFields(IBinOutStream *stream) override;

    ZAFId mId = 0;
    DWORD mNumber = 0;
};

// Kind 4: two framework ids and a number.
class SettingsRegistrarKey_PersistIDPersistIDAndUint32 final
    : public SRKey<ISettingsRegistrarKey_PersistIDPersistIDAndUint32, 4>
{
public:
    SettingsRegistrarKey_PersistIDPersistIDAndUint32();
    SettingsRegistrarKey_PersistIDPersistIDAndUint32(ZAFId first, ZAFId second, DWORD number, WORD category);

    HRESULT GetParts(ZAFId *first, ZAFId *second, DWORD *number) override;

private:
    ORX::String Describe() const override;
    void LoadFields(IBinInStream *stream) override;
    void SaveFields(IBinOutStream *stream) override;

    ZAFId mFirst = 0;
    ZAFId mSecond = 0;
    DWORD mNumber = 0;
};

// Kind 5: a framework id and a text.
class SettingsRegistrarKey_PersistIDAndString final
    : public SRKey<ISettingsRegistrarKey_PersistIDAndString, 5>
{
public:
    SettingsRegistrarKey_PersistIDAndString();
    SettingsRegistrarKey_PersistIDAndString(ZAFId id, const ORX::String &text, WORD category);

    HRESULT GetParts(ZAFId *id, IAutoORXString *text) override;

private:
    ORX::String Describe() const override;
    void LoadFields(IBinInStream *stream) override;
    void SaveFields(IBinOutStream *stream) override;

    ZAFId mId = 0;
    ORX::String mText;
};
