#pragma once
// Adjuster classes: each makes counted adjusters of one kind for the adjuster factory. The standard
// ones are "DADJ" (floating point), "IADJ" (integer), "BADJ" (Boolean), "SADJ" (text) and "NIADJ"
// (n-based integer).

#include "kscore/lib/adjust/Adjuster.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IAdjusterFactory.h"

#include <type_traits>

// Answers IUnknown and IAdjusterClass.
class AdjusterClassBase : public ComObject<IAdjusterClass, Mixin<ZAFObjectDiags>>
{
public:
    // Made with no reference; deleted at its last Release.
    AdjusterClassBase(const ORX::String &key, DWORD classId);

    HRESULT GetKey(ORX::String *key) override;
    HRESULT GetClassId(DWORD *classId) override;

protected:
    ~AdjusterClassBase() override;

private:
    ORX::String mKey;
    DWORD mClassId;
};

// Makes a new T in counted lifetime with the two ids, in T's default state; the flags are not read.
template <class T> class AdjusterClass final : public AdjusterClassBase
{
public:
    AdjusterClass(const ORX::String &key, DWORD classId) : AdjusterClassBase(key, classId) {}

    HRESULT CreateAdjuster(DWORD, DWORD adjusterId, DWORD messageId, IAdjuster **out) override
    {
        if (!out)
            return E_POINTER;
        Adjuster *adjuster = nullptr;
        if constexpr (std::is_constructible_v<T, LONG, DWORD, DWORD, bool>)
            adjuster = new T(Adjuster::CountedLifetime, adjusterId, messageId, false);
        else
            adjuster = new T(Adjuster::CountedLifetime, adjusterId, messageId);
        adjuster->AddRef();
        *out = adjuster;
        return S_OK;
    }

private:
    ~AdjusterClass() override = default;
};

// The class ids of the standard classes.
namespace AdjusterClassIds {
inline constexpr DWORD Double = 0x80140000;
inline constexpr DWORD Int = 0x80140001;
inline constexpr DWORD Bool = 0x80140002;
inline constexpr DWORD String = 0x80140003;
inline constexpr DWORD CueTime = 0x80140004;
inline constexpr DWORD NInt = 0x80140005;
} // namespace AdjusterClassIds
