#pragma once
// The scalar values that a settings registrar makes for its typed setters: a u32, an i32 or a double,
// each with its own class id. A value persists as its bytes alone (4 or 8, little-endian), with no
// version word. Values never change once made: a setting is changed by storing a new value.

#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/ISettingsRegistrarData.h"

#include <bit>
#include <cstdint>
#include <type_traits>

// The class id that a value class reports.
template <ClassId N> struct StaticTypeIdClass
{
    static constexpr ClassId kClassId = N;
};

// A value of type T answering IUnknown, IPersistObject and DataInterface (whose GetValue hands it out).
template <class T, class DataInterface, class TypeId>
class SimpleData final : public ComObject<DataInterface, Also<IPersistObject>, Mixin<ZAFObjectDiags>>
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "a scalar value persists as 4 or 8 bytes");
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;

public:
    explicit SimpleData(T value = T{}) : mValue(value) { this->SetDiagnosticName(ClassName()); }
    // A value read from the stream (the stream's state shows a short read).
    explicit SimpleData(IBinInStream *stream) : SimpleData() { Load(stream); }

    HRESULT Load(IBinInStream *stream) override
    {
        if (!stream)
            return E_POINTER;
        unsigned char bytes[sizeof(T)] = {};
        const HRESULT hr = stream->ReadBytes(bytes, sizeof bytes);
        if (FAILED(hr))
            return hr;
        Bits bits = 0;
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bits |= static_cast<Bits>(bytes[i]) << (8 * i);
        mValue = std::bit_cast<T>(bits);
        return S_OK;
    }
    HRESULT Save(IBinOutStream *stream) override
    {
        if (!stream)
            return E_POINTER;
        const Bits bits = std::bit_cast<Bits>(mValue);
        unsigned char bytes[sizeof(T)];
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
        return stream->WriteBytes(bytes, sizeof bytes);
    }
    HRESULT GetClassId(ClassId *id) override
    {
        if (!id)
            return E_POINTER;
        *id = TypeId::kClassId;
        return S_OK;
    }
    HRESULT GetValue(T *value) override
    {
        if (!value)
            return E_POINTER;
        *value = mValue;
        return S_OK;
    }

private:
    ~SimpleData() override = default;

    static const char *ClassName()
    {
        if constexpr (std::is_same_v<T, double>)
            return "SimpleData<double>";
        else if constexpr (std::is_signed_v<T>)
            return "SimpleData<int32>";
        else
            return "SimpleData<uint32>";
    }

    T mValue;
};

using UInt32Data =
    SimpleData<DWORD, ISettingsRegistrarData_uint32, StaticTypeIdClass<ZafClass::SettingsUInt32>>;
using Int32Data = SimpleData<LONG, ISettingsRegistrarData_int32, StaticTypeIdClass<ZafClass::SettingsInt32>>;
using DoubleData =
    SimpleData<double, ISettingsRegistrarData_double, StaticTypeIdClass<ZafClass::SettingsDouble>>;
