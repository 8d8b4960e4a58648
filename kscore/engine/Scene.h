#pragma once
// A scene (see IScene): its own values merged, highest value per attribute, with the output of its
// children (sub-scenes and sequences). The root of the engine's light-source tree is a scene too.
//
// The values are written on the GUI thread and read by the engine thread's render: both hold the value
// lock, so a render never sees a half-written value.
//
// A sub-scene is a scene that lives as an effect (CreateSceneEffect): it answers IEffect and IKSObject
// (show object type 2, "Effect") besides, has a class id of its own, and a capture hangs it under the
// target as a live child instead of copying its values. Its record is a scene's.
//
// Record: u16 version 3, the name, the value block (SceneData::WriteRaw), the channel map's reference,
// the modulators (LightSource::WriteModulators), then u32 count and per attachment (ascending key) a u32
// key and the object as a shared object. Version 2 has no attachments; above 3 is refused.
//
// The effects attached to the scene as children (sequences and sub-scenes, the "Show" ticks of a cue's
// Effects page) are stored as one more attachment, the last, under kChildrenKey: a framework container
// of the effects in child order, written only when there are some. A reader that knows no such key keeps
// it as a plain attachment and writes it back, so a show with attached effects still opens in it; a scene
// without children writes the very record it always did.

#include "kscore/engine/CompositeLightSource.h"
#include "kscore/engine/IEffect.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/IShowClipboard.h"
#include "kscore/engine/ISubScene.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "kscore/model/IKSScene.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPart.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IClonable.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/IPersistObject.h"

#include <map>
#include <vector>

// Show notifications a scene sends through its subject after every change of its values: the values
// changed, then the scene changed. The data is the change's (see IScene).
DWORD SceneValuesChangedMsgId();
DWORD SceneChangedMsgId();

class Scene final
    : public ComObject<IScene, Also<INamedScene>, Mixin<CompositeLightSource>,
                       Also<ILightSource, CompositeLightSource>,
                       Also<ICompositeLightSource, CompositeLightSource>,
                       Also<ILightSourceObserver, CompositeLightSource>, IPersistObject, ISubScene,
                       IViewableObject, ICopyClipboard, IClonable, IKSScene, AdjusterSite, ZAFSubject>
{
public:
    // The name adjuster's ids.
    static constexpr DWORD kNameAdjusterId = 0x80118014;
    static constexpr DWORD kNameMessageId = 0x82000014;

    static constexpr WORD kVersion = 3;
    static constexpr WORD kFirstVersionWithAttachments = 3;
    // More attachments than any show keeps is a damaged record.
    static constexpr DWORD kMaxAttachments = 4096;
    // The attachment key of the stored children; no attachment of the scene's own may take it.
    static constexpr DWORD kChildrenKey = 0xFFFFFFFF;
    static constexpr WORD kClassIndex = 0;
    static constexpr WORD kEffectClassIndex = 5;
    // A sub-scene's show object type.
    static constexpr LONG kEffectObjectType = 2;
    // The view class of scenes in the show's id category.
    static constexpr WORD kViewClassIndex = 13;
    // The type word of a plain scene among the light sources a scene can hold.
    static constexpr DWORD kTypeWord = 0x80000000;
    // The system clipboard format a scene's values travel in.
    static constexpr const char *kClipboardFormat = "SceneDataAttributes";

    // "<Untitled>", no values, on the map.
    explicit Scene(IChannelMap *map);

    // INamedScene
    ORX::String GetName() override;
    void SetName(const ORX::String &name) override;

    // IScene
    void MergeFrom(const SceneData &values) override;
    IChannelMap *GetChannelMap() override { return ChannelMap(); }
    HRESULT Clone(IScene **out) override;
    HRESULT SetDataByte(DWORD index, BYTE value, DWORD context = 0) override;
    HRESULT GetDataByte(DWORD index, BYTE *value) override;
    HRESULT SetValues(const SceneData &values) override;
    HRESULT SetLevelByIndex(DWORD channel, BYTE level) override;
    HRESULT GetLevelByIndex(DWORD channel, BYTE *level) override;
    HRESULT GetSceneLight(IFixtureComp *compartment, ILightSceneFixture **out) override;
    HRESULT GetSceneLightByIndex(DWORD channel, ILightSceneFixture **out) override;
    HRESULT GetLevel(IFixtureComp *compartment, BYTE *level) override;
    HRESULT SetLevel(IFixtureComp *compartment, BYTE level) override;
    DWORD GetPower() override;
    HRESULT Invalidate() override;
    bool HasChildren() override { return CompositeLightSource::HasChildren(); }
    bool IsBlank() override;
    HRESULT SetAttachment(DWORD key, IUnknown *object) override;
    HRESULT GetAttachment(DWORD key, IUnknown **out) override;
    HRESULT GetValues(SceneData &copy) override;
    HRESULT CreateSelection(DWORD count, const DWORD *ids, bool levels, bool attributes,
                            ISceneSelection **out) override;
    HRESULT ApplySelection(ISceneSelection *selection) override;

    // The name as an adjuster on the scene's site: views edit it, and a rename through it is undoable.
    ADJ::StringAdjuster &NameAdjuster() { return mName; }

    // ILightSource
    HRESULT Capture(BYTE level, IScene *target, DWORD flags) override;
    HRESULT Clone(ILightSource **out) override;
    HRESULT SetChannelMap(IChannelMap *map) override;

    // ISubScene: "Scene"; a plain scene opens no view of its own.
    HRESULT GetTypeName(ORX::String *out) override;
    DWORD GetTypeWord() override { return kTypeWord; }
    HRESULT ShowView(HWND, IUnknown *) override { return S_OK; }

    // IViewableObject: the scene view's class.
    HRESULT GetViewClassId(ClassId *out) override;

    // ICopyClipboard: a copy is a selection of every value of the scene, levels and attributes alike,
    // handed to the show's clipboard; E_NOINTERFACE for a document without one.
    HRESULT CanCopy(IUnknown *) override { return S_OK; }
    HRESULT CopyToClipboard(IUnknown *document) override;
    HRESULT GetClipboardFormatName(ORX::String *out) override;

    // IClonable: as Clone(IScene **), through the scene's IUnknown.
    HRESULT Clone(IUnknown **out) override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // The scene's and the sub-scene's class ids in the lighting objects' category.
    static ClassId SceneClassId();
    static ClassId SceneEffectClassId();

    bool IsEffect() const { return mEffect; }
    // Makes this new scene a sub-scene; before anyone else holds it.
    void MakeEffect() { mEffect = true; }

protected:
    void RenderInto(AttributeValues &work) override;
    // INameableObject, which cannot be a base: its GetName differs from INamedScene's by its result only.
    HRESULT QueryMore(REFIID iid, void **out) override;

private:
    // The effects among the children in a new container, for the record; null when there are none.
    COMPtr<IContainer> storedChildren();
    // The stored children's container read back: each effect attached as a child again.
    void restoreChildren(IUnknown *stored);

    // The scene's INameableObject face, on the scene's reference count.
    class NameFace final : public ComPart<INameableObject>
    {
    public:
        explicit NameFace(Scene &scene) : ComPart(static_cast<IScene *>(&scene)), mScene(scene) {}
        // Stores the text directly: no undo action, no notification.
        HRESULT SetName(IAutoORXString *name) override;
        IAutoORXString *GetName() override;
        // The undoable rename of the scene, no reference yet.
        IAction *MakeRenameAction(IAutoORXString *newName) override;

    private:
        Scene &mScene;
    };

    // A sub-scene's IEffect and IKSObject faces, on the scene's reference count.
    class EffectFace final : public ComPart<IEffect>
    {
    public:
        explicit EffectFace(Scene &scene) : ComPart(static_cast<IScene *>(&scene)), mScene(scene) {}
        // A sub-scene has no window of its own.
        HRESULT ShowView(HWND, IUnknown *) override { return S_OK; }
        bool IsSeparateEffect() override { return false; }
        LONG GetUseCount() override { return mScene.ObserverCount(); }

    private:
        Scene &mScene;
    };
    class ObjectFace final : public ComPart<IKSObject>
    {
    public:
        explicit ObjectFace(Scene &scene) : ComPart(static_cast<IScene *>(&scene)) {}
        LONG GetObjectType() override { return kEffectObjectType; }
    };

    ~Scene() override = default;
    // Marks the scene changed, then sends both notifications with the data.
    void valuesChanged(void *data);

    // A new scene (no reference yet) with this one's name, values and attachments and no children.
    Scene *copy();

    // Byte offset of the channel's first value; kNoIndex when the channel is not laid out.
    DWORD channelOffset(DWORD channel);
    // The channel index of a compartment the map lays out; kNoIndex otherwise.
    DWORD compartmentChannel(IFixtureComp *compartment);

    ADJ::StringAdjuster mName{ADJ::StringAdjuster::StaticLifetime, kNameAdjusterId, kNameMessageId};
    NameFace mNameFace{*this};
    EffectFace mEffectFace{*this};
    ObjectFace mObjectFace{*this};
    bool mEffect = false;
    sys::CriticalSection mValueLock;
    SceneDataPtr mValues;
    std::map<DWORD, COMPtr<IUnknown>> mAttachments;
};

// A new scene on the map with no values, no reference taken yet (the caller's first AddRef owns it).
Scene *CreateScene(IChannelMap *map);
// A new sub-scene on the map, with a copy of the source's values when there is one; no reference taken
// yet.
Scene *CreateSceneEffect(IChannelMap *map, IScene *source);
