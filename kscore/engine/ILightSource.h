#pragma once
// The light-source family: everything that contributes levels to the stage (scenes, the scene fader,
// submasters, effects, the composite nodes of the tree) renders through these interfaces. A source keeps
// its own output and recomputes it only when marked dirty; a change anywhere marks the source dirty and
// travels up through the observers; sources combine highest-takes-precedence, optionally scaled by a level.
// Slots are in the order below after IUnknown's.

#include "platform/Guid.h"
#include "platform/Types.h"
#include "platform/Unknown.h"

struct IChannelMap;
struct IScene;
class SceneData;

// Rendering alone; answered by no interface id of its own.
struct ISimpleLightSource : IUnknown
{
    // Merges this source's output into the target with every attribute scaled by level / 255 first.
    virtual void RenderScaled(SceneData &target, BYTE level) = 0;
    // Merges this source's output into the target by highest value.
    virtual void Render(SceneData &target) = 0;
    // Brings the output up to date and answers it; null for a source without one.
    virtual SceneData *GetOutput() = 0;
};

struct ILightSourceObserver : IUnknown
{
    static constexpr IID iid = MakeGuid("{5C0B7F2E-8D6A-4F61-9E3B-2A7C4D19E8F0}");
    // An observed source or modulator has changed. Any thread: the engine thread calls it too.
    virtual void OnLightSourceChanged() = 0;
};

// A master level over a light source (an input fader, for one).
struct IModulator : IUnknown
{
    static constexpr IID iid = MakeGuid("{A7560D8A-35DF-4CE5-8DFD-FCEFFA8CCCB9}");
    virtual BYTE GetLevel() = 0;
    virtual HRESULT AddObserver(ILightSourceObserver *observer) = 0;
    virtual HRESULT RemoveObserver(ILightSourceObserver *observer) = 0;
};

struct ILightSource;

struct IEnumLightSource : IUnknown
{
    static constexpr IID iid = MakeGuid("{0DC2AF96-BCA1-4B64-8DC9-9C5F439DA73C}");
    virtual HRESULT Next(ULONG count, ILightSource **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumLightSource **out) = 0;
};

struct IEnumLightModulator : IUnknown
{
    static constexpr IID iid = MakeGuid("{86718E49-12CE-4A4C-BDED-B91A46A27388}");
    virtual HRESULT Next(ULONG count, IModulator **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumLightModulator **out) = 0;
};

struct ILightSource : ISimpleLightSource
{
    static constexpr IID iid = MakeGuid("{934FE3FA-BBB4-4350-B007-D0DAA43A1CA8}");
    virtual HRESULT SetChannelMap(IChannelMap *map) = 0;
    // The present output block, without recomputing it.
    virtual HRESULT GetOutputData(SceneData **out) = 0;
    // Adds this source's present contribution to the target scene at the level (0-255).
    virtual HRESULT Capture(BYTE level, IScene *target, DWORD flags) = 0;
    virtual HRESULT Clone(ILightSource **out) = 0;
    virtual HRESULT AddModulator(IModulator *modulator) = 0;
    // Null removes every modulator.
    virtual HRESULT RemoveModulator(IModulator *modulator) = 0;
    virtual HRESULT EnumModulators(IEnumLightModulator **out) = 0;
    // 0xFFFF when at least one modulator is attached, else 0.
    virtual HRESULT IsModulated(WORD *modulated) = 0;
    virtual HRESULT AddObserver(ILightSourceObserver *observer) = 0;
    // E_FAIL when the observer was not attached.
    virtual HRESULT RemoveObserver(ILightSourceObserver *observer) = 0;
    virtual HRESULT Restart() = 0;
    // Drops the children of a composite; true when it had none. Not a result code.
    virtual bool ClearChildren() = 0;
};

struct ICompositeLightSource : IUnknown
{
    static constexpr IID iid = MakeGuid("{D0B12E1E-1597-43C7-90ED-557F56768946}");
    // A source that is a child already stays as it is.
    virtual HRESULT AddChild(ILightSource *source, BYTE level) = 0;
    // S_FALSE when the source is not a child.
    virtual HRESULT RemoveChild(ILightSource *source) = 0;
    virtual HRESULT HasChild(ILightSource *source, WORD *has) = 0;
    virtual HRESULT EnumChildren(IEnumLightSource **out) = 0;
    // Null (and success) for no children.
    virtual HRESULT GetLastChild(ILightSource **out) = 0;
};
