/*
 * Keeps a scene's attribute values in one block behind a lock, beside its name, its attachments
 * and the children held by the composite base. An edit such as SetValues writes the block under
 * the lock, lets go of it and then calls valuesChanged, which marks the scene and tells its
 * observers. Channel access resolves a compartment or index through the channel map to a byte
 * offset, and kNoIndex travels between the helpers as "not laid out" until a public method turns
 * it into E_INVALIDARG. Save and Load must keep the same field order, with the children travelling
 * as one extra attachment under a reserved key.
 */
#include "kscore/engine/Scene.h"

#include "kscore/engine/SceneSelection.h"

#include "kscore/lib/naming/ReNameAction.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/ISceneLight.h"
#include "platform/Storage.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ZafIds.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// The category of the lighting objects' persistent class ids.
constexpr GUID kLightingObjectFamily = MakeGuid("{02F52D21-41EB-11D4-9240-3212C7000000}");
// Numbers of the scene's show notifications.
constexpr WORD kSceneValuesChangedNumber = 10;
constexpr WORD kSceneChangedNumber = 11;

// The level a restored child is attached with: every child renders at full level whatever its own.
constexpr BYTE kChildLevel = 255;

} // namespace

DWORD SceneValuesChangedMsgId()
{
    return ShowNotifyId(kSceneValuesChangedNumber);
}

DWORD SceneChangedMsgId()
{
    return ShowNotifyId(kSceneChangedNumber);
}

Scene::Scene(IChannelMap *map) : mValues(SceneData::Create(map))
{
    mName.AssignSilently(u"<Untitled>");
    AddAdjuster(&mName);
    // The base's version is called because the block was just created on this map;
    // Scene::SetChannelMap replaces the block whenever the map differs from the one the base
    // holds.
    CompositeLightSource::SetChannelMap(map);
}

Scene *Scene::copy()
{
    Scene *made = new Scene(ChannelMap());
    made->mName.AssignSilently(mName.Value());
    {
        // Only the source needs its lock: nobody else holds the new scene yet.
        CritSecLock lock(mValueLock);
        made->mValues->Assign(*mValues);
    }
    // The attached objects are shared, not cloned: copying the map takes another reference to
    // each.
    made->mAttachments = mAttachments;
    made->mEffect = mEffect;
    return made;
}

Scene *CreateScene(IChannelMap *map)
{
    return new Scene(map);
}

Scene *CreateSceneEffect(IChannelMap *map, IScene *source)
{
    Scene *made = new Scene(map);
    made->MakeEffect();
    // The values pass through a temporary block on the new scene's map. Scene::GetValues refuses a
    // block on any other map, so a source scene laid out on a different one leaves the sub-scene
    // without values.
    SceneData *values = source ? SceneData::Create(map) : nullptr;
    if (values && SUCCEEDED(source->GetValues(*values)))
        made->SetValues(*values);
    // The raw pointer from SceneData::Create has no owner here, and SetValues has taken a copy, so
    // the block is destroyed by hand.
    if (values)
        SceneData::Destroy(values);
    return made;
}

ClassId Scene::SceneEffectClassId()
{
    // Made on the first call and kept; the language runs a static's initialiser once even when
    // several threads arrive together.
    static const ClassId id = [] {
        DWORD made = 0;
        MakeDynamicId(&made, kLightingObjectFamily, kEffectClassIndex);
        return static_cast<ClassId>(made);
    }();
    return id;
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
    return mName.Value();
}

void Scene::SetName(const ORX::String &name)
{
    mName.AssignSilently(name);
}

HRESULT Scene::NameFace::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    mScene.SetName(*name);
    return S_OK;
}

IAutoORXString *Scene::NameFace::GetName()
{
    // This is the string the name adjuster holds, not a copy. The cast only suits the interface's
    // non-const result; a caller must not write through the pointer or keep it beyond the scene.
    return const_cast<ORX::String *>(&mScene.mName.Value());
}

IAction *Scene::NameFace::MakeRenameAction(IAutoORXString *newName)
{
    return newName ? new ReNameAction(this, *newName) : nullptr;
}

HRESULT Scene::QueryMore(REFIID iid, void **out)
{
    if (iid == INameableObject::iid)
        return HandOut(static_cast<INameableObject *>(&mNameFace), out);
    // These two answers depend on mEffect, and COM expects an object's set of interfaces to stay
    // the same for its whole life. That is why MakeEffect must run before the scene is handed to
    // anyone.
    if (mEffect && iid == IEffect::iid)
        return HandOut(static_cast<IEffect *>(&mEffectFace), out);
    if (mEffect && iid == IKSObject::iid)
        return HandOut(static_cast<IKSObject *>(&mObjectFace), out);
    return E_NOINTERFACE;
}

// The value setters call this after leaving mValueLock, so a render is not kept waiting while
// observers run. What data points at depends on the setter: SetDataByte passes its context number
// as a pointer, SetValues the caller's block, ApplySelection the selection, and SetLevelByIndex
// null.
void Scene::valuesChanged(void *data)
{
    MarkChanged();
    Notify(SceneValuesChangedMsgId(), data);
    Notify(SceneChangedMsgId(), data);
}

// Unlike SetValues, a merge neither marks the scene changed nor notifies; a caller that needs the
// mark calls Invalidate.
void Scene::MergeFrom(const SceneData &values)
{
    CritSecLock lock(mValueLock);
    mValues->MergeMax(values);
}

HRESULT Scene::Clone(IScene **out)
{
    if (!out)
        return E_POINTER;
    // copy() returns an object without a reference; HandOut gives the caller the first one.
    return HandOut(static_cast<IScene *>(copy()), reinterpret_cast<void **>(out));
}

HRESULT Scene::Clone(ILightSource **out)
{
    if (!out)
        return E_POINTER;
    return HandOut(static_cast<ILightSource *>(copy()), reinterpret_cast<void **>(out));
}

HRESULT Scene::Clone(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    // The scene inherits IUnknown through several interfaces, so a direct conversion would be
    // ambiguous; going through IScene names one path.
    return HandOut(static_cast<IUnknown *>(static_cast<IScene *>(copy())), reinterpret_cast<void **>(out));
}

HRESULT Scene::GetTypeName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = ORX::String("Scene");
    return S_OK;
}

HRESULT Scene::GetViewClassId(ClassId *out)
{
    if (!out)
        return E_POINTER;
    // The category fills the high word and the view index the low one: category 2 gives
    // 0x0002000D.
    WORD category = 0;
    GetKestraneIdCategory(&category);
    *out = (static_cast<ClassId>(category) << 16) | kViewClassIndex;
    return S_OK;
}

HRESULT Scene::CopyToClipboard(IUnknown *document)
{
    COMPtr<IKestraneClipboard> clipboard = QueryAs<IKestraneClipboard>(document);
    if (!clipboard)
        return E_NOINTERFACE;
    COMPtr<ISceneSelection> selection;
    HRESULT hr = CreateSelection(0, nullptr, true, true, selection.put());
    if (FAILED(hr))
        return hr;
    COMPtr<IClipboardItem> item = QueryAs<IClipboardItem>(selection.get());
    return item ? clipboard->CopyToClipboard(item.get()) : E_NOINTERFACE;
}

HRESULT Scene::GetClipboardFormatName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = ORX::String(kClipboardFormat);
    return S_OK;
}

HRESULT Scene::SetDataByte(DWORD index, BYTE value, DWORD context)
{
    {
        // The bound is tested under the same lock as the write, because SetChannelMap can put a
        // block of another size in place.
        CritSecLock lock(mValueLock);
        if (index >= mValues->ValueBytes())
            return E_INVALIDARG;
        mValues->Values()[index] = value;
    }
    valuesChanged(reinterpret_cast<void *>(static_cast<std::uintptr_t>(context)));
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
    // Blocks are compared by their map because a byte offset means the same attribute only within
    // one layout.
    if (values.ChannelMap() != mValues->ChannelMap())
        return E_INVALIDARG;
    {
        CritSecLock lock(mValueLock);
        mValues->Clear();
        mValues->Assign(values);
    }
    valuesChanged(const_cast<SceneData *>(&values));
    return S_OK;
}

HRESULT Scene::CreateSelection(DWORD count, const DWORD *ids, bool levels, bool attributes,
                               ISceneSelection **out)
{
    if (!out)
        return E_POINTER;
    // The limit concerns the id list alone; without a list, count is not checked here.
    if (ids && count > kMaxAttributes)
        return E_INVALIDARG;
    SceneSelection *made = nullptr;
    {
        CritSecLock lock(mValueLock);
        made = new SceneSelection(*mValues, count, ids, levels, attributes);
    }
    return HandOut(static_cast<ISceneSelection *>(made), reinterpret_cast<void **>(out));
}

HRESULT Scene::ApplySelection(ISceneSelection *selection)
{
    // The cast yields null both for a null selection and for another implementation of the
    // interface, so either ends as E_INVALIDARG.
    const auto *made = dynamic_cast<const SceneSelection *>(selection);
    if (!made)
        return E_INVALIDARG;
    {
        CritSecLock lock(mValueLock);
        made->ApplyTo(*mValues);
    }
    valuesChanged(selection);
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
    // Without a map, or past either channel limit, the entry table is not touched. An entry's own
    // offset may still be kNoIndex, which callers handle the same way.
    if (!map || channel >= kMaxChannels || channel >= map->GetChannelCount())
        return kNoIndex;
    return map->GetChannelEntries()[channel].sceneDataOffset;
}

namespace {
// The channel's intensity in the block, when it has one of a width that lies inside the block.
bool HasIntensity(const ChannelsDefnStruct &entry, const SceneData &block)
{
    // The kNoIndex test comes first so that the sum is formed from a real offset. An intensity two
    // bytes wide at offset 511 of a 512-byte block would end at 513, so it is rejected and the
    // callers fall back to the single byte at the channel's first value.
    return entry.intensityOffset != kNoIndex && IsWidthCode(entry.intensityWidth) &&
           entry.intensityOffset + ImplSize(entry.intensityWidth) <= block.ValueBytes();
}
} // namespace

HRESULT Scene::SetLevelByIndex(DWORD channel, BYTE level)
{
    const DWORD offset = channelOffset(channel);
    if (offset == kNoIndex)
        return E_INVALIDARG;
    // A valid offset also proves that there is a map and that the channel lies within its entries,
    // so the table can be indexed without further tests.
    const ChannelsDefnStruct &entry = ChannelMap()->GetChannelEntries()[channel];
    {
        CritSecLock lock(mValueLock);
        if (HasIntensity(entry, *mValues))
        {
            // A wide intensity takes the level as its most significant byte repeated across its width,
            // so 255 is its full value.
            AttributeValueRef(entry.intensityWidth, mValues->Values() + entry.intensityOffset)
                .SetNormalised(WidenValue(kImpl8, level));
        }
        else
        {
            if (offset >= mValues->ValueBytes())
                return E_INVALIDARG;
            mValues->Values()[offset] = level;
        }
    }
    valuesChanged(nullptr);
    return S_OK;
}

HRESULT Scene::GetLevelByIndex(DWORD channel, BYTE *level)
{
    if (!level)
        return E_POINTER;
    const DWORD offset = channelOffset(channel);
    if (offset == kNoIndex)
        return E_INVALIDARG;
    const ChannelsDefnStruct &entry = ChannelMap()->GetChannelEntries()[channel];
    CritSecLock lock(mValueLock);
    if (HasIntensity(entry, *mValues))
    {
        // The top byte of the 32-bit normalised value is the level, the reverse of the widening in
        // SetLevelByIndex: 0x80808080 shifted right by 24 gives 0x80, level 128.
        const AttributeValueRef intensity(entry.intensityWidth, mValues->Values() + entry.intensityOffset);
        *level = static_cast<BYTE>(intensity.GetNormalised() >> 24);
        return S_OK;
    }
    if (offset >= mValues->ValueBytes())
        return E_INVALIDARG;
    *level = mValues->Values()[offset];
    return S_OK;
}

DWORD Scene::compartmentChannel(IFixtureComp *compartment)
{
    IChannelMap *map = ChannelMap();
    DWORD offset = kNoIndex;
    DWORD size = 0;
    DWORD channel = kNoIndex;
    if (!map || !compartment || FAILED(map->GetCompartmentRange(compartment, &offset, &size)) ||
        offset == kNoIndex || FAILED(compartment->GetChannelNumber(&channel)))
        return kNoIndex;
    // The compartment's own account of its channel must be the one the map lays its range out for.
    return channelOffset(channel) == offset ? channel : kNoIndex;
}

HRESULT Scene::GetLevel(IFixtureComp *compartment, BYTE *level)
{
    // A compartment that is not laid out needs no test here: kNoIndex used as a channel fails the
    // range check in channelOffset and comes back as E_INVALIDARG.
    return GetLevelByIndex(compartmentChannel(compartment), level);
}

HRESULT Scene::SetLevel(IFixtureComp *compartment, BYTE level)
{
    return SetLevelByIndex(compartmentChannel(compartment), level);
}

HRESULT Scene::GetSceneLight(IFixtureComp *compartment, ILightSceneFixture **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const DWORD channel = compartmentChannel(compartment);
    // This also covers a null compartment, for which compartmentChannel returns kNoIndex, so the
    // call below has an object to work on.
    if (channel == kNoIndex)
        return E_INVALIDARG;
    return compartment->CreateSceneLight(static_cast<IKSScene *>(this), channelOffset(channel), out);
}

HRESULT Scene::GetSceneLightByIndex(DWORD channel, ILightSceneFixture **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (channelOffset(channel) == kNoIndex)
        return E_INVALIDARG;
    // The map finds the first compartment at or after the channel: it must be on the channel itself.
    const DWORD position = ChannelMap()->FindCompartmentFromChannel(channel);
    COMPtr<IFixtureComp> compartment;
    if (position == kNoIndex || FAILED(ChannelMap()->GetCompartment(position, compartment.put())))
        return E_INVALIDARG;
    // With compartments on channels 3 and 8, asking for channel 5 finds the one on 8; 8 is not 5,
    // so the request fails instead of returning a neighbour's light.
    if (compartmentChannel(compartment.get()) != channel)
        return E_INVALIDARG;
    return GetSceneLight(compartment.get(), out);
}

DWORD Scene::GetPower()
{
    CritSecLock lock(mValueLock);
    const LONG load = AttributeValues(nullptr, mValues.get()).TotalPowerLoad();
    // A negative total is reported as 0; cast directly, -1 would become 4294967295.
    return load > 0 ? static_cast<DWORD>(load) : 0;
}

HRESULT Scene::Invalidate()
{
    MarkChanged();
    return S_OK;
}

// Looks at the scene's own values, not its children's. A value counts once its top byte is
// non-zero: 0x00FFFFFF still reads as blank, 0x01000000 does not. Without a channel map there is
// nothing to test and the scene is blank.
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
    // Save writes the children under this key after the ordinary attachments, so an attachment
    // stored here would appear twice in the record.
    if (key == kChildrenKey)
        return E_INVALIDARG;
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
    // A missing key is no error: the result is S_OK with a null object. A found object goes out
    // with a reference the caller must release.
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
    // The children render after the lock is released, so this scene's lock is not held while
    // theirs are taken.
    CompositeLightSource::RenderInto(work);
}

HRESULT Scene::Capture(BYTE level, IScene *target, DWORD flags)
{
    if (!target)
        return E_POINTER;
    if (mEffect)
    {
        // A sub-scene goes under the target as a live child: later edits of it show in the target.
        COMPtr<ICompositeLightSource> composite;
        if (FAILED(target->QueryInterface(ICompositeLightSource::iid, composite.putVoid())) || !composite)
            return E_NOINTERFACE;
        // The level goes to the target with the child, so nothing is scaled or copied on this
        // path.
        return composite->AddChild(static_cast<ILightSource *>(this), level);
    }
    CompositeLightSource::Capture(level, target, flags);
    SceneDataPtr scaled;
    {
        CritSecLock lock(mValueLock);
        // Scaling works on a private copy, which leaves the scene's own values as they are. It
        // also means this lock is free before the target takes its own in MergeFrom; two scenes
        // captured into each other on different threads could otherwise wait for each other for
        // ever.
        scaled.reset(SceneData::CreateCopy(*mValues));
    }
    AttributeValues(nullptr, scaled.get()).ScaleAll(level);
    target->MergeFrom(*scaled);
    return S_OK;
}

HRESULT Scene::SetChannelMap(IChannelMap *map)
{
    // A null or unchanged map leaves the values alone.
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
    WriteString(stream, mName.Value());
    {
        CritSecLock lock(mValueLock);
        mValues->WriteRaw(stream);
    }
    stream->WriteObjectVersion(ChannelMap());
    HRESULT hr = WriteModulators(stream);
    if (FAILED(hr))
        return hr;
    const COMPtr<IContainer> children = storedChildren();
    // The children count as one entry however many there are: two attachments and five effects
    // give 3.
    WriteUInt32(stream, static_cast<DWORD>(mAttachments.size() + (children ? 1 : 0)));
    for (const auto &[key, object] : mAttachments)
    {
        WriteUInt32(stream, key);
        stream->WriteSharedObject(object.get());
    }
    // The highest key: the children come after every attachment, as the ascending order has it.
    if (children)
    {
        WriteUInt32(stream, kChildrenKey);
        stream->WriteSharedObject(children.get());
    }
    // The single writes are not tested one by one; the stream's status reports for them here.
    return stream->GetStatus();
}

COMPtr<IContainer> Scene::storedChildren()
{
    std::vector<COMPtr<ILightSource>> effects;
    // Children that do not answer IEffect are left out of the record; the rest keep their order.
    for (COMPtr<ILightSource> &child : ChildrenOf(static_cast<IScene *>(this)))
        if (COMPtr<IEffect> effect = QueryAs<IEffect>(child.get()))
            effects.push_back(std::move(child));
    if (effects.empty())
        return {};
    COMPtr<IContainer> container;
    CreateContainer(container.put());
    if (!container)
        return {};
    for (const COMPtr<ILightSource> &effect : effects)
        container->Append(effect.get());
    return container;
}

void Scene::restoreChildren(IUnknown *stored)
{
    COMPtr<IContainer> container = QueryAs<IContainer>(stored);
    DWORD count = 0;
    // An object under the children's key that is no container restores nothing, and Load carries
    // on without an error.
    if (!container || FAILED(container->GetCount(&count)))
        return;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<ILightSource> child;
        // Only effects were stored: anything else is no child a show could have made. (A child that would
        // reach this scene again cannot be read: the stream refuses an object that refers to itself while
        // it is being read.)
        if (FAILED(container->GetItemAs(i, ILightSource::iid, child.putVoid())) || !child ||
            !COMPtr<IEffect>(QueryAs<IEffect>(child.get())))
            continue;
        AddChild(child.get(), kChildLevel);
    }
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
    // A newer record is refused by an exception, not by an HRESULT, and before anything in the
    // scene has changed.
    if (version > kVersion)
        throw NeedAppUpdate();
    const ORX::String name = reader.ReadString();
    // The string read returns no result of its own, so the status is checked before the name is
    // taken over.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    mName.AssignSilently(name);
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
    // The values above were read into a block laid out for this scene's map, so the record must
    // refer to that very map, compared by pointer.
    if (map.get() != ChannelMap())
        return STG_E_DOCFILECORRUPT;
    hr = ReadModulators(reader);
    if (SUCCEEDED(hr) && version >= kFirstVersionWithAttachments)
    {
        const DWORD count = ReadUInt32(reader);
        hr = stream->GetStatus();
        // The count comes from the record, so it is bounded before it drives the loop.
        if (SUCCEEDED(hr) && count > kMaxAttachments)
            hr = STG_E_DOCFILECORRUPT;
        // Entries are gathered aside and swapped in only when all have been read; a failure part
        // way keeps the attachments the scene had. If a key occurs twice, the later object wins.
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
        {
            // The children's entry is taken out before the swap, so the reserved key does not end
            // up in mAttachments and the next Save writes it once.
            if (auto children = attachments.find(kChildrenKey); children != attachments.end())
            {
                restoreChildren(children->second.get());
                attachments.erase(children);
            }
            mAttachments.swap(attachments);
        }
    }
    // Also reached when the modulators or attachments fail to load, since the name and values have
    // been replaced by then.
    MarkChanged();
    return hr;
}

// The class id is what tells a stored sub-scene from a plain scene: Save does not write mEffect
// and Load does not set it.
HRESULT Scene::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = mEffect ? SceneEffectClassId() : SceneClassId();
    return S_OK;
}
