#pragma once
// The show's objects in the explorer: the node classes of a show's document node, its eleven folders (each
// over one collection of the show) and the objects in them, with the steps of sequences and the submasters
// of submaster pages below their owners. Registering them gives the host the classes, the folders under the
// document node in their order and the context-menu items of the classes. GUI thread only.
//
// A node's key is {its class, its position in its container} ({class, 0} for a folder); its display values
// are 0 and the class id of the view that shows its object (0: none).

#include "zaf/interfaces/IExplorerNode.h"
#include "zaf/interfaces/ZafIds.h"

namespace ShowNode {
inline constexpr DWORD Document = 0x80130001;
inline constexpr DWORD Cues = 0x80130002;
inline constexpr DWORD Cue = 0x80130003;
inline constexpr DWORD Fixtures = 0x80130004;
inline constexpr DWORD Fixture = 0x80130005;
inline constexpr DWORD Effects = 0x80130006;
inline constexpr DWORD SubmasterPages = 0x80130007;
inline constexpr DWORD SubmasterPage = 0x80130008;
inline constexpr DWORD Submaster = 0x80130009;
inline constexpr DWORD SequenceStep = 0x8013000A;
inline constexpr DWORD EventSources = 0x8013000B;
inline constexpr DWORD EventSource = 0x8013000C;
inline constexpr DWORD Modulators = 0x8013000D;
inline constexpr DWORD Modulator = 0x8013000E;
inline constexpr DWORD Positions = 0x8013000F;
inline constexpr DWORD Position = 0x80130010;
inline constexpr DWORD Macros = 0x80130011;
inline constexpr DWORD Macro = 0x80130012;
inline constexpr DWORD Devices = 0x80130015;
inline constexpr DWORD Device = 0x80130016;
inline constexpr DWORD Profiles = 0x80130017;
inline constexpr DWORD Profile = 0x80130018;
inline constexpr DWORD Locations = 0x80130019;
inline constexpr DWORD Location = 0x8013001A;
inline constexpr DWORD SubScene = 0x80000000;
inline constexpr DWORD Sequence = 0x80000001;
inline constexpr DWORD GenericEffect = 0x80000002;
} // namespace ShowNode

// The class id of the scene view (the lighting core's id category << 16 | 13) and of the host's macro view.
ClassId SceneViewClassId();
inline constexpr ClassId kMacroViewClass = 0x8000001F;

// Registers the node classes, the document node's folders and the context-menu items with the universal
// node class, once per universal class: a second call for the same one adds nothing and answers S_FALSE.
HRESULT RegisterExplorerNodeClasses(IUniversalNodeClass *nodes);
// The same with the universal node class of the framework's class registry; E_FAIL when it has none.
HRESULT RegisterExplorerNodeClasses();
