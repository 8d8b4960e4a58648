#include "kscore/engine/Scene.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/IKSModel.h"
#include "platform/Storage.h"
#include "zaf/client/FrameworkServices.h"

namespace {
// The category of the lighting objects' persistent class ids.
constexpr GUID kLightingObjectFamily = MakeGuid("{02F52D21-41EB-11D4-9240-3212C7000000}");
} // namespace

Scene::Scene(IChannelMap *map) : mName(u"<Untitled>"), mValues(SceneData::Create(map))
{
    CompositeLightSource::SetChannelMap(map);
}

Scene *Scene::copy()
{
    Scene *made = new Scene(ChannelMap());
    made->mName = mName;
    {
        CritSecLock lock(mValueLock);
        made->mValues->Assign(*mValues);
    }
    made->mAttachments = mAttachments;
    return made;
}

Scene *CreateScene(IChannelMap *map)
{
    return new Scene(map);
}

ClassId Scene::SceneClassId()
{
    static const ClassId id = [] {
        DWORD made = 0;
        MakeDynamicId(&made, kLightingObjectFamily, kClassIndex);
        return static_cast<ClassId>(made);
    }();
    return id;
}

ORX::String Scene::GetName()
{
    return mName;
}

void Scene::SetName(const ORX::String &name)
{
    mName = name;
}

void Scene::MergeFrom(const SceneData &values)
{
    CritSecLock lock(mValueLock);
    mValues->MergeMax(values);
}

HRESULT Scene::Clone(IScene **out)
{
    if (!out)
        return E_POINTER;
    return HandOut(static_cast<IScene *>(copy()), reinterpret_cast<void **>(out));
}

HRESULT Scene::Clone(ILightSource **out)
{
    if (!out)
        return E_POINTER;
    return HandOut(static_cast<ILightSource *>(copy()), reinterpret_cast<void **>(out));
}

HRESULT Scene::SetDataByte(DWORD index, BYTE value)
{
    {
        CritSecLock lock(mValueLock);
        if (index >= mValues->ValueBytes())
            return E_INVALIDARG;
        mValues->Values()[index] = value;
    }
    MarkChanged();
    return S_OK;
}

HRESULT Scene::GetDataByte(DWORD index, BYTE *value)
{
    if (!value)
        return E_POINTER;
    CritSecLock lock(mValueLock);
    if (index >= mValues->ValueBytes())
        return E_INVALIDARG;
    *value = mValues->Values()[index];
    return S_OK;
}

HRESULT Scene::SetValues(const SceneData &values)
{
    if (values.ChannelMap() != mValues->ChannelMap())
        return E_INVALIDARG;
    {
        CritSecLock lock(mValueLock);
        mValues->Clear();
        mValues->Assign(values);
    }
    MarkChanged();
    return S_OK;
}

HRESULT Scene::GetValues(SceneData &copy)
{
    if (copy.ChannelMap() != mValues->ChannelMap())
        return E_INVALIDARG;
    CritSecLock lock(mValueLock);
    copy.Clear();
    copy.Assign(*mValues);
    return S_OK;
}

DWORD Scene::channelOffset(DWORD channel)
{
    IChannelMap *map = ChannelMap();
    if (!map || channel >= kMaxChannels || channel >= map->GetChannelCount())
        return kNoIndex;
    return map->GetChannelEntries()[channel].sceneDataOffset;
}

HRESULT Scene::SetLevelByIndex(DWORD channel, BYTE level)
{
    const DWORD offset = channelOffset(channel);
    return offset == kNoIndex ? E_INVALIDARG : SetDataByte(offset, level);
}

HRESULT Scene::GetLevelByIndex(DWORD channel, BYTE *level)
{
    const DWORD offset = channelOffset(channel);
    return offset == kNoIndex ? E_INVALIDARG : GetDataByte(offset, level);
}

HRESULT Scene::Invalidate()
{
    MarkChanged();
    return S_OK;
}

bool Scene::IsBlank()
{
    CritSecLock lock(mValueLock);
    AttributeValues values(nullptr, mValues.get());
    const DWORD count = ChannelMap() ? ChannelMap()->GetAttributeCount() : 0;
    for (DWORD i = 0; i < count; ++i)
        if (values.GetValue(i) >> 24 != 0)
            return false;
    return true;
}

HRESULT Scene::SetAttachment(DWORD key, IUnknown *object)
{
    if (object)
        mAttachments[key] = COMPtr<IUnknown>(object);
    else
        mAttachments.erase(key);
    return S_OK;
}

HRESULT Scene::GetAttachment(DWORD key, IUnknown **out)
{
    if (!out)
        return E_POINTER;
    auto it = mAttachments.find(key);
    *out = it == mAttachments.end() ? nullptr : it->second.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

void Scene::RenderInto(AttributeValues &work)
{
    {
        CritSecLock lock(mValueLock);
        work.Data()->MergeMax(*mValues);
    }
    CompositeLightSource::RenderInto(work);
}

HRESULT Scene::Capture(BYTE level, IScene *target, DWORD flags)
{
    if (!target)
        return E_POINTER;
    CompositeLightSource::Capture(level, target, flags);
    SceneDataPtr scaled;
    {
        CritSecLock lock(mValueLock);
        scaled.reset(SceneData::CreateCopy(*mValues));
    }
    AttributeValues(nullptr, scaled.get()).ScaleAll(level);
    target->MergeFrom(*scaled);
    return S_OK;
}

HRESULT Scene::SetChannelMap(IChannelMap *map)
{
    if (map && map != ChannelMap())
    {
        // A value block belongs to one layout: a new map starts the scene blank on it.
        CritSecLock lock(mValueLock);
        mValues.reset(SceneData::Create(map));
    }
    return CompositeLightSource::SetChannelMap(map);
}

HRESULT Scene::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    stream->WriteUInt16(kVersion);
    WriteString(stream, mName);
    {
        CritSecLock lock(mValueLock);
        mValues->WriteRaw(stream);
    }
    stream->WriteObjectVersion(ChannelMap());
    HRESULT hr = WriteModulators(stream);
    if (FAILED(hr))
        return hr;
    WriteUInt32(stream, static_cast<DWORD>(mAttachments.size()));
    for (const auto &[key, object] : mAttachments)
    {
        WriteUInt32(stream, key);
        stream->WriteSharedObject(object.get());
    }
    return stream->GetStatus();
}

HRESULT Scene::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    WORD version = 0;
    HRESULT hr = stream->ReadUInt16(&version);
    if (FAILED(hr))
        return hr;
    if (version > kVersion)
        throw NeedAppUpdate();
    const ORX::String name = reader.ReadString();
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    mName = name;
    {
        CritSecLock lock(mValueLock);
        hr = mValues->ReadRaw(reader);
    }
    if (FAILED(hr))
        return hr;
    COMPtr<IChannelMap> map;
    hr = stream->ReadObjectVersion(IChannelMap::iid, map.putVoid());
    if (FAILED(hr))
        return hr;
    if (map.get() != ChannelMap())
        return STG_E_DOCFILECORRUPT;
    hr = ReadModulators(reader);
    if (SUCCEEDED(hr) && version >= kFirstVersionWithAttachments)
    {
        const DWORD count = ReadUInt32(reader);
        hr = stream->GetStatus();
        if (SUCCEEDED(hr) && count > kMaxAttachments)
            hr = STG_E_DOCFILECORRUPT;
        std::map<DWORD, COMPtr<IUnknown>> attachments;
        for (DWORD i = 0; SUCCEEDED(hr) && i < count; ++i)
        {
            const DWORD key = ReadUInt32(reader);
            COMPtr<IUnknown> object;
            hr = stream->ReadSharedObject(IID_IUnknown, object.putVoid());
            if (SUCCEEDED(hr))
                attachments[key] = object;
        }
        if (SUCCEEDED(hr))
            mAttachments.swap(attachments);
    }
    MarkChanged();
    return hr;
}

HRESULT Scene::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = SceneClassId();
    return S_OK;
}
