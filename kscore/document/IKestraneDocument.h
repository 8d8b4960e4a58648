#pragma once
// The show document's main face: every window, dialog, explorer node, macro and remote line of the core
// reaches the show through it. It hands out the show's parts and runs the show's edits, each an undoable
// action through the framework document's undo history.
//
// References: a getter that returns a part (a pointer result) adds no reference, and the caller must not
// release it; an operation with an out argument adds one. Results: S_OK done; 1 refused by the show's
// protection or nothing done; E_FAIL failed; E_NOTIMPL for an operation whose window or dialog is not
// installed. Slots after IUnknown's in the order below. GUI thread only, except PlayMacro and PostCommand,
// which only post.

#include "platform/Guid.h"
#include "platform/OrxString.h"
#include "platform/Unknown.h"

#include <utility>
#include <vector>

struct IAction;
struct IChannelMap;
struct IChannelMimic;
struct ICompositeLightSource;
struct IContainer;
struct ICue;
struct ICueManager;
struct IDrawing;
struct IFixture;
struct IFixtureClass;
struct IKSObjects;
struct IKestraneDocumentClass;
struct ILightingPlan;
struct IModulator;
struct IProfile;
struct IScene;
struct ISceneFader;
struct ISchedular;
class LightingEngine;

struct IKestraneDocument : IUnknown
{
    static constexpr IID iid = MakeGuid("{96AE98AB-D7C2-4A3F-B814-2F09AA16BFE4}");

    virtual IChannelMap *GetChannelMap() = 0;
    virtual ICueManager *GetCueManager() = 0;
    // The show's own mimic face (QueryInterface does not answer it).
    virtual IChannelMimic *GetChannelMimic() = 0;
    // Null when the class the show was made by does not answer IKestraneDocumentClass.
    virtual IKestraneDocumentClass *GetDocumentClass() = 0;
    virtual ISceneFader *GetSceneFader() = 0;
    // Runs the action through the undo history, which keeps it; S_OK whatever the action answered.
    virtual HRESULT ExecuteAction(IAction *action) = 0;
    // Always null.
    virtual HRESULT GetReservedObject(IUnknown **out) = 0;
    virtual HRESULT GetDrawing(IDrawing **out) = 0;
    // One of the engine's 256 input modulators; an index past them leaves the out value as it was.
    virtual HRESULT GetInputModulator(DWORD index, IModulator **out) = 0;
    virtual HRESULT GetSceneFaderRef(ISceneFader **out) = 0;

    // Fixture edits.
    virtual HRESULT ReorderFixtures(const std::vector<DWORD> &positions, DWORD target) = 0;
    virtual HRESULT RemoveCompartmentFixtures(const std::vector<DWORD> &compartmentPositions) = 0;
    virtual HRESULT Reserved() = 0;
    // Count fixtures of the type from the start channel (all on it with oneChannel), at the positions
    // (none: at the placement point), named by the pattern. 0, 1 (refused) or E_FAIL.
    virtual HRESULT AddFixtures(DWORD startChannel, bool oneChannel, DWORD count, IFixtureClass *type,
                                const std::vector<std::pair<double, double>> &positions,
                                const ORX::String &namePattern, DWORD unused) = 0;
    virtual HRESULT PatchFixtures(IContainer *compartments) = 0;
    virtual HRESULT UnpatchFixtures(IContainer *compartments) = 0;
    virtual HRESULT PositionFixtures(IContainer *fixtures, IUnknown *position) = 0;
    virtual HRESULT PatchDimmersOneToOne(IContainer *compartments) = 0;
    virtual HRESULT UnpatchDimmers(IContainer *compartments) = 0;
    virtual HRESULT ChangeFixtureType(IFixture *fixture, IFixtureClass *type) = 0;
    virtual HRESULT DeleteDrawingItems(IContainer *items) = 0;
    // The k-th compartment of the show takes the k-th dimmer.
    virtual HRESULT SoftPatchFixtures(DWORD count, const DWORD *dimmers) = 0;
    virtual HRESULT RemoveFixtures(const std::vector<IFixture *> &fixtures) = 0;

    // Channel edits.
    virtual HRESULT OrganizeChannels(const std::vector<DWORD> &order) = 0;
    virtual HRESULT MoveChannel(DWORD from, DWORD to) = 0;
    virtual HRESULT SetChannelName(DWORD channel, const ORX::String &name) = 0;
    virtual HRESULT SetChannelNames(const std::vector<DWORD> &channels,
                                    const std::vector<ORX::String> &names) = 0;

    // Cue-list edits; positions are cue-list indices.
    virtual HRESULT InsertNewCue(LONG position, DWORD cueClassId) = 0;
    virtual HRESULT InsertCue(LONG position, ICue *cue) = 0;
    virtual HRESULT DeleteCues(const std::vector<LONG> &positions) = 0;
    virtual HRESULT MoveCue(LONG from, LONG to) = 0;
    // The cue takes the next whole cue number and goes at the end.
    virtual HRESULT AppendCue(ICue *cue) = 0;
    virtual HRESULT AddCueToPalette(ICue *cue) = 0;
    virtual HRESULT AddEffect(IUnknown *effect) = 0;
    // 1 when the engine makes no action for the effect.
    virtual HRESULT DeleteEffect(IUnknown *effect) = 0;
    virtual HRESULT CopyCueAttributes(LONG source, LONG target) = 0;
    virtual HRESULT Record() = 0;
    // A new scene cue recorded through the Record dialog, not put in the cue list; 1 when cancelled.
    virtual HRESULT CreateRecordedCue(ICue **out) = 0;
    virtual HRESULT ReRecordCueByNumber(LONG number) = 0;
    virtual HRESULT ReRecordCues(const std::vector<LONG> &positions) = 0;
    virtual HRESULT UpdateCueAttributes(const std::vector<LONG> &positions) = 0;
    virtual HRESULT MinimiseMoves(const std::vector<LONG> &positions) = 0;
    virtual HRESULT InsertCueCopy(LONG position, LONG number) = 0;

    // The show's clipboard.
    virtual HRESULT CopySceneToClipboard(IScene *scene, bool intensities, bool others) = 0;
    virtual HRESULT CopyObjectToClipboard(IUnknown *object) = 0;
    virtual HRESULT CopyToClipboard(IUnknown *item) = 0;
    virtual HRESULT PasteToScenes(IContainer *scenes) = 0;

    // Engine edits.
    virtual HRESULT CreateSubmasterPage(const ORX::String &name) = 0;
    virtual HRESULT RemoveSubmasterPage(const ORX::String &name) = 0;
    virtual bool HasSubmasterPage(const ORX::String &name) = 0;
    virtual HRESULT SetAttributeProfile(DWORD attributeKey, IProfile *profile) = 0;
    virtual HRESULT SetSelectionProfile(IProfile *profile) = 0;
    virtual HRESULT ClearAttributes() = 0;
    virtual HRESULT RenumberUnits(IContainer *fixtures, DWORD direction, DWORD start, DWORD increment) = 0;
    virtual HRESULT SetCurrentObject(IUnknown *object) = 0;
    virtual HRESULT SetPreview(SHORT on) = 0;
    // The current object of a view that shows it blind (the Preview view's scene): announced as
    // SetCurrentObject announces it, but the show's preview never puts it live, and a preview on stage goes.
    virtual HRESULT SetBlindCurrentObject(IUnknown *object) = 0;

    // 0 none, 1 the patch is locked, 2 the show is locked.
    virtual HRESULT GetProtectionLevel(DWORD *out) = 0;
    // A copy of the mimic's level block (its present levels, 1024 value bytes), taken whole between two
    // renders of the engine thread; the block itself is never handed out, since the engine rewrites it.
    virtual HRESULT GetMimicLevels(std::vector<BYTE> *out) = 0;
    // Sets the value to 1 and answers E_NOTIMPL.
    virtual HRESULT GetReservedFlag(DWORD *out) = 0;

    // Per channel: every compartment patched on it as "name (gel),type", a line each when there are
    // several; an empty text for a channel that is not allocated.
    virtual HRESULT GetChannelDescription(DWORD channel, ORX::String *out) = 0;
    // The "Channel name" of the first compartment patched on the channel.
    virtual HRESULT GetChannelName(DWORD channel, ORX::String *out) = 0;
    // The fixture type of the first compartment on the channel; null when none is patched.
    virtual HRESULT GetChannelFixtureClass(DWORD channel, IFixtureClass **out) = 0;
    virtual HRESULT SetDimmerProfiles(const std::vector<DWORD> &dimmers, IProfile *profile) = 0;
    virtual LightingEngine *GetLightingEngine() = 0;
    virtual HRESULT AddToDoItem(const ORX::String &text) = 0;
    // Any thread: the engine runs the line later on the GUI thread.
    virtual HRESULT PostCommand(IAutoORXString *line, BYTE record) = 0;
    // Any thread: the macro (an IMacro) plays once on the GUI thread.
    virtual HRESULT PlayMacro(IUnknown *macro) = 0;

    // The show's parts and collections, borrowed; null for a collection the show does not keep.
    virtual ICompositeLightSource *GetLightSources() = 0;
    virtual ISchedular *GetSchedular() = 0;
    virtual IContainer *GetCompartments() = 0;
    virtual IContainer *GetFixtures() = 0;
    virtual IContainer *GetEffects() = 0;
    virtual IContainer *GetCuePalette() = 0;
    virtual IContainer *GetStepSources() = 0;
    virtual IContainer *GetProfiles() = 0;
    virtual IContainer *GetModulators() = 0;
    virtual IContainer *GetSubmasters() = 0;
    virtual IContainer *GetSubmasterPages() = 0;
    virtual IContainer *GetDevices() = 0;
    virtual IContainer *GetPositions() = 0;
    virtual IContainer *GetPlotGroups() = 0;
    virtual IContainer *GetButtonPages() = 0;
    virtual IKSObjects *GetObjects() = 0;
    virtual IContainer *GetFixtureLibraryTypes() = 0;
    // The library's container for a window that follows its changes and lists none of its types: the types
    // a start has not needed yet stay in the file until something reads them.
    virtual IContainer *GetFixtureLibraryToFollow() = 0;
    virtual IContainer *GetColourLibrary() = 0;
    virtual IContainer *GetColourPresets() = 0;
    virtual IContainer *GetLocations() = 0;
    virtual IContainer *GetToDoItems() = 0;

    // Registers a chooser class over the container under the key with the show's adjuster factory.
    virtual void RegisterContainerAdjusterClass(DWORD classId, const ORX::String &key,
                                                IContainer *container) = 0;
    virtual HRESULT SetObjectContainer(LONG type, const ORX::String &typeName, IContainer *container) = 0;
    virtual HRESULT RenameObject(LONG type, LONG index) = 0;
    virtual void ReservedCommand(DWORD value) = 0;
    // {number of cues, number of fixtures}.
    virtual std::pair<DWORD, DWORD> GetCounts() = 0;
    virtual ILightingPlan *GetLightingPlan() = 0;
    virtual HRESULT NewEffectFromSelection(HWND parent) = 0;
    virtual HRESULT ShowChannelProperties(HWND parent, DWORD flag) = 0;

    // Every fixture of the container (each once) takes the type, in one undoable "Change fixture type"
    // step; ChangeFixtureType is the same for one fixture. Refused, with a message and nothing changed, when
    // a channel would hold lights of more than one type: a channel shared with lights that are not listed
    // changes only with them. 1 refused (also silently while the show is protected) or nothing listed.
    virtual HRESULT ChangeFixtureTypes(IContainer *fixtures, IFixtureClass *type) = 0;
};
