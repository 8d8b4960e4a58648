#pragma once
// A compartment for the channel-map tests: a fixture type (shared by reference), a value size, a name,
// and a record of what the channel map told it. It persists as u32 version 1, the test type's name,
// u32 value size, name; the type's name picks the type last registered under it (RegisterTestType).

#include "kscore/model/FixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/IPersistObject.h"

#include <vector>

class FakeCompartment final : public ComObject<IFixtureComp>, public IPersistObject
{
public:
    // The class id of the persisted form.
    static constexpr ClassId kClassId = 0x8F000011;

    FakeCompartment() = default;
    FakeCompartment(DWORD testType, DWORD valueSize, const ORX::String &name = {});
    explicit FakeCompartment(IBinInStream *stream);
    HRESULT ReadResult() const { return mReadResult; }

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ComObject::AddRef(); }
    ULONG Release() override { return ComObject::Release(); }

    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override
    {
        *id = kClassId;
        return S_OK;
    }

    HRESULT GetFixture(IFixture **out) override;
    HRESULT GetName(ORX::String *out) override;
    HRESULT GetFixtureClass(IFixtureClass **out) override;
    HRESULT GetDimmer(DWORD *dimmer) override;
    HRESULT GetValueSize(DWORD *size) override;
    HRESULT SetName(const ORX::String &name) override;
    HRESULT SetDimmer(DWORD) override { return S_OK; }
    HRESULT GetWayline(DWORD, ORX::String *) override { return E_FAIL; }
    HRESULT SetWayline(DWORD, const ORX::String &) override { return E_FAIL; }
    HRESULT GetGroupName(ORX::String *) override { return S_OK; }
    HRESULT SetGroupName(const ORX::String &) override { return S_OK; }
    HRESULT GetGelType(ORX::String *) override { return S_OK; }
    HRESULT SetGelType(const ORX::String &) override { return S_OK; }
    HRESULT GetDisplayName(ORX::String *) override { return S_OK; }
    HRESULT ShowProperties(HWND) override { return S_OK; }
    // The model's own view of a light in a scene, as a real compartment makes it.
    HRESULT CreateSceneLight(IKSScene *scene, DWORD byteOffset, ILightSceneFixture **out) override;
    HRESULT GetChannelNumber(DWORD *index) override;
    IChannel *GetChannel() override { return channel; }
    HRESULT SetChannel(DWORD index, IChannel *channelObject) override;
    void SetValueOffset(DWORD offset) override { valueOffset = offset; }
    DWORD GetValueOffset() override { return valueOffset; }
    const FixtureAttributes *GetAttributeTable() override;
    void GetCalibration(const DWORD **) override {}
    void SetCalibration(const DWORD[8]) override {}
    void GetCoordinates(double out[3]) override;
    BYTE GetScaleLevel() override { return 255; }
    void GetOrientationFlags(BYTE flags[3]) override { flags[0] = flags[1] = flags[2] = 0; }

    DWORD channelIndex = kNoIndex;
    IChannel *channel = nullptr;
    DWORD valueOffset = kNoIndex;
    // Every channel index SetChannel was given, in order.
    std::vector<DWORD> toldIndices;
    double coordinates[3] = {0.0, 0.0, 0.0};

private:
    ~FakeCompartment() override = default;

    DWORD mTestType = 0;
    DWORD mValueSize = 0;
    ORX::String mName;
    HRESULT mReadResult = S_OK;
};

struct TestTypeAttribute
{
    DWORD type;
    DWORD impl;
};
// Registers a fixture type of these attributes (their slots laid out in type order) and answers its
// test-type number; the type is kept for the life of the process.
DWORD RegisterTestType(const char *name, const std::vector<TestTypeAttribute> &attributes,
                       float panRange = 0.0f);
FixtureClass *TestType(DWORD testType);
// The two types the channel-map tests and their stored inputs use: "Dimmer" (an 8-bit intensity) and
// "Mover" (8-bit intensity, 16-bit pan and tilt, a pan range of 540 degrees).
DWORD DimmerType();
DWORD MoverType();
// Registers the compartment's class object with the framework, once.
void RegisterFakeCompartmentClass(IObjectFactory *factory);
