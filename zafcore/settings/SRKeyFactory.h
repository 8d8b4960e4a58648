#pragma once
// The settings-key class object (class id 0x8000000A): it makes keys of the framework's five kinds
// and reads keys and string values back from streams. It lives as long as the process (AddRef and
// Release answer 1), since clients keep it without a reference.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/ISRKeyClass.h"

// IUnknown, IZAFClassObject, IPersistClassObject and ISRKeyClass.
class SRKeyFactory final
    : public StaticComObject<ISRKeyClass, Also<IZAFClassObject>, Also<IPersistClassObject>>
{
public:
    static SRKeyFactory &Instance();

    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    // Keys are made by the creating slots only: E_NOTIMPL.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    // Reads the format word (not checked) and the kind word; a kind outside 1 to 5 gives E_FAIL. The key
    // reads the rest; E_FAIL when the stream runs short or goes bad.
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;

    // A null category GUID gives category 0; any other is turned into its dynamic id by the framework
    // (E_FAIL when the framework cannot be reached).
    HRESULT CreatePersistIDAndStringKey(ZAFId id, IAutoORXString *text, const GUID *category,
                                        ISettingsRegistrarKey_PersistIDAndString **out) override;
    HRESULT
    CreatePersistIDPersistIDAndUint32Key(ZAFId first, ZAFId second, DWORD number, const GUID *category,
                                         ISettingsRegistrarKey_PersistIDPersistIDAndUint32 **out) override;
    HRESULT CreatePersistIDAndUint32Key(ZAFId id, DWORD number, const GUID *category,
                                        ISettingsRegistrarKey_PersistIDAndUint32 **out) override;
    HRESULT CreatePersistIDKey(ZAFId id, const GUID *category,
                               ISettingsRegistrarKey_PersistID **out) override;
    HRESULT CreateStringKey(IAutoORXString *text, const GUID *category,
                            ISettingsRegistrarKey_String **out) override;

private:
    SRKeyFactory() = default;
};
