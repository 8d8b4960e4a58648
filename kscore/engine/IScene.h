#pragma once
// A scene: a named set of attribute values for every channel of the show, laid out by the channel map.
// Slots in the order below after IUnknown's; the operations that answer a value do so directly.

#include "kscore/engine/ILightSource.h"
#include "platform/OrxString.h"
#include "zaf/interfaces/IBinStream.h"

struct INamedScene : IUnknown
{
    static constexpr IID iid = MakeGuid("{DA8397FE-2098-4E53-8EE1-522A56391F55}");
    virtual ORX::String GetName() = 0;
    // Stores the text as it stands: no undo action, no notification.
    virtual void SetName(const ORX::String &name) = 0;
};

// Values of chosen attributes taken from one scene, to be applied to another (IScene::ApplySelection).
struct ISceneSelection : IUnknown
{
    static constexpr IID iid = MakeGuid("{CDF3F8F7-BFD0-4E97-9DCB-26B8C6AF3136}");
    // The selection as the clipboard carries it, under the entry name "Selected": which kinds it applies
    // and each chosen attribute's key and value, so that any show can read it.
    virtual HRESULT Write(IBinOutStream *stream) = 0;
    // Replaces this selection with one written by Write; the attributes this selection's map lacks are
    // left out.
    virtual HRESULT Read(IBinInStream *stream) = 0;
};

struct IFixtureComp;
struct ILightSceneFixture;

struct IScene : INamedScene
{
    static constexpr IID iid = MakeGuid("{19D8B0D5-F72C-4291-A8AA-91C7DA7B5F2F}");
    // Highest value per attribute into the scene's values; the scene is not marked changed.
    virtual void MergeFrom(const SceneData &values) = 0;
    // No reference added.
    virtual IChannelMap *GetChannelMap() = 0;
    // A copy of the values, name and attachments without children, one reference for the caller.
    virtual HRESULT Clone(IScene **out) = 0;
    // One value byte; E_INVALIDARG outside the value area. The scene is marked changed, and its subject
    // sends the value and scene notifications with the context as their data.
    virtual HRESULT SetDataByte(DWORD index, BYTE value, DWORD context = 0) = 0;
    virtual HRESULT GetDataByte(DWORD index, BYTE *value) = 0;
    // The scene's values become the block's (bytes beyond a smaller block become 0); the notifications
    // carry the block.
    virtual HRESULT SetValues(const SceneData &values) = 0;
    // The channel's level, as GetLevel gives it; E_INVALIDARG for a channel that is not laid out.
    virtual HRESULT SetLevelByIndex(DWORD channel, BYTE level) = 0;
    virtual HRESULT GetLevelByIndex(DWORD channel, BYTE *level) = 0;
    // The compartment's view of this scene at the first value byte of its channel (the scene makes it for
    // callers that hold the scene). E_INVALIDARG for a compartment the map does not lay out.
    virtual HRESULT GetSceneLight(IFixtureComp *compartment, ILightSceneFixture **out) = 0;
    virtual HRESULT GetSceneLightByIndex(DWORD channel, ILightSceneFixture **out) = 0;
    // The level (0-255) of the compartment's channel: its intensity's most significant byte, written
    // across the intensity's width; a channel without an intensity has its first value byte instead.
    // E_INVALIDARG for a compartment the map does not lay out.
    virtual HRESULT GetLevel(IFixtureComp *compartment, BYTE *level) = 0;
    virtual HRESULT SetLevel(IFixtureComp *compartment, BYTE level) = 0;
    // The scene's load in watts: per channel its power times its level / 255, truncated, summed.
    virtual DWORD GetPower() = 0;
    // Marks the scene changed.
    virtual HRESULT Invalidate() = 0;
    virtual bool HasChildren() = 0;
    // No attribute has a non-zero most significant byte.
    virtual bool IsBlank() = 0;
    // With an object: kept under the key (one entry per key); with null: the key's entry goes.
    virtual HRESULT SetAttachment(DWORD key, IUnknown *object) = 0;
    // The object with a reference added, or null.
    virtual HRESULT GetAttachment(DWORD key, IUnknown **out) = 0;
    // Copies the values out under the scene's value lock.
    virtual HRESULT GetValues(SceneData &copy) = 0;
    // A selection holding a copy of the values: of the count attribute ids (channel index << 16 | type),
    // or of every attribute when ids is null; applying it copies intensities when levels is set and the
    // other attributes when attributes is set.
    virtual HRESULT CreateSelection(DWORD count, const DWORD *ids, bool levels, bool attributes,
                                    ISceneSelection **out) = 0;
    // Applies a selection that a scene made; E_INVALIDARG for any other object.
    virtual HRESULT ApplySelection(ISceneSelection *selection) = 0;
};
