#pragma once
// The show document: the one object that holds an open show. It makes and owns the lighting engine, the
// cue manager, the plan's drawing, the cue palette, the to-do list, the show's clipboard, the hot keys,
// the settings adjusters and the registry of named collections, and it answers every window, dialog,
// macro and remote line through IKestraneDocument (and its clipboard face, its adjuster factory and its
// adjuster site, and the operator-window site through which the show's objects open their windows). Most
// edits run as undoable actions through the framework document's undo history; those that a window writes
// straight into a stored object are found all the same, by comparing what the show stores with its file
// (IStoredChanges).
//
// It is made by a document class that answers IKestraneDocumentClass (the engine's clock and thread, the
// default DMX interface and the other process-wide things come from there), through the framework's
// document manager. Lifecycle: constructed (everything exists, the show is empty), InitNew or a show
// file fills it, Close lets the engine, the drawing and the palette go (the engine thread is joined, the
// backup timer stopped), and the last Release destroys it. After Close only the lifecycle and the
// getters of the document's own parts may be called.
//
// The operations told by the show's edit parts live in files of their own beside this one
// (KestraneDocumentEdits.cpp); the parts that hold the show's state for them are members handed out here.
// GUI thread only, except PlayMacro and PostCommand.

#include "kscore/document/CueManagerRef.h"
#include "kscore/document/DocumentProtection.h"
#include "kscore/document/EngineLineSink.h"
#include "kscore/document/FixturePlacement.h"
#include "kscore/document/HotKeyTable.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/ShowClipboard.h"
#include "kscore/document/ShowEngineEdits.h"
#include "kscore/document/ShowItemRefStreamer.h"
#include "kscore/document/ShowMimicFace.h"
#include "kscore/document/ShowStreamReference.h"
#include "kscore/document/ShowWindows.h"
#include "kscore/document/objects/IVariables.h"
#include "kscore/engine/IShowClipboard.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/adjust/AdjusterFactory.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "kscore/lib/naming/KSObjects.h"
#include "kscore/lib/util/ThreadSafeActionQueue.h"
#include "kscore/lib/util/WorkProgress.h"
#include "kscore/model/ILightingPlan.h"
#include "platform/com/ComPart.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/ZAFFileStorageDocument.h"
#include "zaf/interfaces/IStoredChanges.h"
#include "zaf/interfaces/IUnattendedEnd.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLayeredDrawing;
class ISerialPort;
class RemoteServerRecord;
class ShowCommands;
struct RecordSettings;
struct ShowDialogOpeners;
class ShowTimer;

class KestraneDocument final
    : public ComObjectMore<ZAFFileStorageDocument, IKestraneDocument, IKestraneClipboard, IOperatorWindowSite,
                           IShowWindows, IStoredChanges, IUnattendedEnd>
{
public:
    // Types of the named collections the document keeps itself.
    static constexpr LONG kCuePaletteType = 8;
    static constexpr LONG kLocationsType = 12;
    static constexpr LONG kMacrosType = 15;
    // Ids of the settings adjusters.
    static constexpr DWORD kBackupLocation1Id = 0x8011802E;
    static constexpr DWORD kBackupLocation2Id = 0x8011802F;
    static constexpr DWORD kAutomaticBackupsId = 0x80118030;
    static constexpr DWORD kKeepBackupHistoryId = 0x80118031;
    static constexpr DWORD kShowInformation1Id = 0x80118032;
    static constexpr DWORD kShowInformationCount = 5;
    static constexpr DWORD kBackupPeriodMs = 60000;
    // The show's own node class in the explorer: the node the document is given under "Documents".
    static constexpr DWORD kExplorerNodeClassId = 0x80130001;

    // Made by the document class (through ZAFDocumentClass) for the framework's document at the site.
    KestraneDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root);

    // The number of show documents alive in the process.
    static LONG LiveDocumentCount();

    // The file types a show is saved as, by the low word of the type's id.
    static constexpr DWORD kShowFileType = 0;
    static constexpr DWORD kTextFileType = 1;
    static constexpr DWORD kTransferFileType = 3;

    // Saves the show as the file type, the last argument (the id of the file type the user chose, as the
    // host hands it; the mode before the flags is not used): a show file through the storage base, whose
    // failure is answered (the old file stays, the show stays modified, so closing still asks); the two
    // text types write the text listing and the Vardelle cue text; any other type writes nothing and
    // answers E_INVALIDARG.
    HRESULT SaveAs(ORX::String path, DWORD mode, DWORD flags, DWORD fileType) override;

    // The show as text (KestraneDocumentExchange.cpp). The listing of lights and cue levels that the
    // "Text File" type saves; the Vardelle console's cue text of one cue and of the whole list, which the
    // "Vardelle Text File" type saves and the transfer sends. A file that cannot be written is told to
    // the user and answered E_FAIL.
    void WriteTextListing(std::ostream &out);
    HRESULT ExportText(const ORX::String &path);
    void WriteVardelleCue(std::ostream &out, ICue *cue);
    void WriteVardelleCueList(std::ostream &out);
    HRESULT ExportVardelleText(const ORX::String &path);
    // Replaces the cue list by the cues of a Vardelle cue text. The whole file is read and its channels
    // checked before anything changes; then, once the user agreed, the old cues go and the new ones come
    // as one undoable step. S_OK when imported; S_FALSE when the user said No; E_FAIL after the reason
    // (the file does not open, its format, a channel the show lacks) was told to the user; E_ABORT, nothing
    // changed, when the user stopped it while the new cues were made. Time grows with the file and the old
    // list, never with their product.
    HRESULT ImportFromVardelle(const ORX::String &path, WorkProgress *progress = nullptr);
    // Sends the whole cue list's text to the console at 1200 baud, 8N1, on the port (the serial port
    // COM2, whose device is a setting of the platform's serial ports, when none is given). A port that
    // does not open or a short write is told to the user and answered E_FAIL.
    HRESULT TransferToVardelle(ISerialPort &port);
    HRESULT TransferToVardelle();
    static constexpr int kVardellePort = 2;

    // The show file (KestraneDocumentFile.cpp): the whole show into the root storage of its file, false
    // when any part fails (the storage base then keeps the file on disk as it was); and the show out of
    // it into this freshly made show, false after the reading error was shown to the user (a newer
    // version or damage anywhere; whatever was read before stays).
    bool Write(IStorage *storage);
    bool Read(IStorage *storage);

    // The file face: a new show's defaults; closing the show.
    HRESULT InitNew() override;
    HRESULT Close() override;
    // A new show made before the default interface was chosen (the program asks for it once it is up, after
    // the show of its start was made) takes the chosen interface as its output, as a show made after the
    // choice does; a show read from a file, or one already given an output, keeps what it has.
    void TakeDefaultInterface();
    // The steps of InitNew that a show read from a file takes as well.
    void AddDefaultLayers();
    void AddDefaultInformationFields();
    // The show becomes the one that drives the DMX interfaces it shares with other shows, and its hot
    // keys the active ones.
    void MakeLive();
    bool IsLive() const;
    bool IsClosed() const { return mClosed; }

    // The next whole cue number: one whole number above the last cue's; 1 in an empty list.
    DWORD NextCueNumber();
    // A new cue of the registered cue class, with a reference; null when no such class makes one.
    COMPtr<ICue> CreateCueOfClass(DWORD cueClassId);
    HRESULT GetRootLightSourceRef(ICompositeLightSource **out);
    // Records what the settings name from the live look as one undo step, asking nothing (Record asks
    // the Record dialog first). S_OK; E_INVALIDARG for a kind that is none of the five.
    HRESULT RecordFromSettings(const RecordSettings &settings);
    // The record commands. The live cue re-recorded once the operator confirmed it ("Please confirm
    // record over Q5"); S_FALSE without a live cue or after Cancel. A copy of the cue numbered source
    // recorded under the target number, replacing a cue of that number; S_FALSE when no cue has the
    // source number. The Record Copy Cue dialog, then that copy. A locked show refuses them with 1.
    HRESULT ReRecordLiveCue();
    HRESULT RecordCopyCue(LONG source, LONG target);
    HRESULT RunRecordCopyCue();
    // Whether the show's class hands it the Record Copy Cue dialog (the command is greyed without it).
    bool OffersRecordCopyCue();
    DWORD GetProtectionLevel() const { return mProtection.GetLevel(); }
    void SetProtectionLevel(DWORD level) { mProtection.SetLevel(level); }
    DocumentProtection &Protection() { return mProtection; }
    // The show's root directory of variables, borrowed: it lives as long as the document.
    IVariableDir *Variables() const { return mVariables.get(); }
    // Opens the variables viewer over the root directory; E_NOTIMPL while no window layer offers it.
    HRESULT ShowVariables();
    static ORX::String GetShowFileExtension() { return ORX::String("ksshow"); }

    // The document's own parts, borrowed.
    CueManagerRef &CueManagerReference() { return *mCueManager; }
    CLayeredDrawing *Drawing() const { return mDrawing.get(); }
    HotKeyTable &HotKeys() { return mHotKeys; }
    IContainer *Clipboard() const { return mShowClipboard ? mShowClipboard->Items() : nullptr; }
    // The show's current object and its preview (until Close).
    ShowEngineEdits &EngineEdits() { return *mEngineEdits; }
    AdjusterFactory &Adjusters() { return mAdjusterFactory; }
    AdjusterSite &Settings() { return mSettings; }
    KSObjects &Objects() { return mObjects; }
    ThreadSafeActionQueue &ThreadQueue() { return mThreadQueue; }
    // The show's command server entry in its class's list (off until the network settings enable it);
    // null where the class keeps no remote control, and after Close.
    RemoteServerRecord *RemoteServer() { return mServerRecord.get(); }
    // Whether the backup timer runs (from construction to Close).
    bool IsBackupTimerRunning() const;
    // The show's commands, their enablers and its messages (its event table), and its naming prompts.
    ShowCommands &Commands() { return *mCommands; }
    // The window that the show's message boxes and dialogs stand over: the program's main window, or none.
    HWND ParentWindow() { return parentWindow(); }

    // The show's own event table first, then the framework document's handling.
    HRESULT ExecuteCommand(DWORD commandId) override;
    HRESULT UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler) override;
    LONG HandleMessage(IMessage *message) override;
    // The backup timer's tick (KestraneDocumentBackup.cpp): a show with a file, automatic backups on and
    // changes made since its last backup is copied into the user's backup folder (BackupFolder), as the
    // last and previous copies or, with the history kept, as the next numbered copy. The show keeps its
    // path, title and modified flag; a failed copy is written to the boot log.
    void BackupTick();
    // IUnattendedEnd: the program ends from outside without asking whether the show may close; the backup
    // step runs once more, as the timer's tick would, so the changes made since the last backup are in the
    // backup folder.
    HRESULT KeepUnsavedChanges() override;

    // The file face: whether the show may close. A changed show asks whether to save it first (Yes saves
    // as File Save does, and a failed save keeps the show open); an unchanged one asks for confirmation.
    // The questions go through the openers' ask; without one, an unchanged show may close and a changed one
    // stays open.
    HRESULT QueryClose(SHORT *mayClose) override;
    // Counts the changes since the last backup.
    HRESULT OnActionExecuted(IAction *action) override;

    // IStoredChanges (KestraneDocumentChanges.cpp): whether what the show would store now differs from what
    // its file last held, however it was changed. The comparison writes the show into memory as a save
    // writes it, less what is not the show's to compare (the window positions, the views' layouts, the
    // plan's layer mode and active layer, the library's own types), and compares a digest of each stream
    // with the baseline's. The baseline is taken when the show is made new or read, and whenever it is
    // marked unmodified (a save). A comparison takes time linear in the show and changes nothing.
    HRESULT HasStoredChanges() override;
    HRESULT TakeStoredBaseline() override;
    // The digest of one stream of the comparison's storage: its path (storages joined with '/'), its size
    // and a hash of its bytes.
    struct StreamDigest
    {
        std::u16string path;
        std::uint64_t size = 0;
        std::size_t hash = 0;
        bool operator==(const StreamDigest &) const = default;
    };
    using StoredDigest = std::vector<StreamDigest>;
    // What the show stores now, as the comparison sees it; empty when the show cannot be written.
    std::optional<StoredDigest> StoredDigestNow();

    // IKestraneDocument
    IChannelMap *GetChannelMap() override;
    ICueManager *GetCueManager() override;
    IChannelMimic *GetChannelMimic() override;
    IKestraneDocumentClass *GetDocumentClass() override;
    ISceneFader *GetSceneFader() override;
    HRESULT ExecuteAction(IAction *action) override;
    HRESULT GetReservedObject(IUnknown **out) override;
    HRESULT GetDrawing(IDrawing **out) override;
    HRESULT GetInputModulator(DWORD index, IModulator **out) override;
    HRESULT GetSceneFaderRef(ISceneFader **out) override;
    HRESULT ReorderFixtures(const std::vector<DWORD> &positions, DWORD target) override;
    HRESULT RemoveCompartmentFixtures(const std::vector<DWORD> &compartmentPositions) override;
    HRESULT Reserved() override { return S_OK; }
    // Runs change, which changes fixture types of the library in place (their attribute tables among
    // them), then has every open show's lights drive their types' new DMX offsets. A channel whose type now
    // lays its values out otherwise keeps the layout its values were recorded with: the type as it was.
    void ChangeFixtureTypesInPlace(const std::function<void()> &change);
    HRESULT AddFixtures(DWORD startChannel, bool oneChannel, DWORD count, IFixtureClass *type,
                        const std::vector<std::pair<double, double>> &positions,
                        const ORX::String &namePattern, DWORD unused) override;
    HRESULT PatchFixtures(IContainer *compartments) override;
    HRESULT UnpatchFixtures(IContainer *compartments) override;
    HRESULT PositionFixtures(IContainer *fixtures, IUnknown *position) override;
    HRESULT PatchDimmersOneToOne(IContainer *compartments) override;
    HRESULT UnpatchDimmers(IContainer *compartments) override;
    HRESULT ChangeFixtureType(IFixture *fixture, IFixtureClass *type) override;
    HRESULT ChangeFixtureTypes(IContainer *fixtures, IFixtureClass *type) override;
    HRESULT DeleteDrawingItems(IContainer *items) override;
    HRESULT SoftPatchFixtures(DWORD count, const DWORD *dimmers) override;
    HRESULT RemoveFixtures(const std::vector<IFixture *> &fixtures) override;
    HRESULT OrganizeChannels(const std::vector<DWORD> &order) override;
    HRESULT MoveChannel(DWORD from, DWORD to) override;
    HRESULT SetChannelName(DWORD channel, const ORX::String &name) override;
    HRESULT SetChannelNames(const std::vector<DWORD> &channels,
                            const std::vector<ORX::String> &names) override;
    HRESULT InsertNewCue(LONG position, DWORD cueClassId) override;
    HRESULT InsertCue(LONG position, ICue *cue) override;
    HRESULT DeleteCues(const std::vector<LONG> &positions) override;
    HRESULT MoveCue(LONG from, LONG to) override;
    HRESULT AppendCue(ICue *cue) override;
    HRESULT AddCueToPalette(ICue *cue) override;
    HRESULT AddEffect(IUnknown *effect) override;
    HRESULT DeleteEffect(IUnknown *effect) override;
    HRESULT CopyCueAttributes(LONG source, LONG target) override;
    HRESULT Record() override;
    HRESULT CreateRecordedCue(ICue **out) override;
    HRESULT ReRecordCueByNumber(LONG number) override;
    HRESULT ReRecordCues(const std::vector<LONG> &positions) override;
    HRESULT UpdateCueAttributes(const std::vector<LONG> &positions) override;
    HRESULT MinimiseMoves(const std::vector<LONG> &positions) override;
    HRESULT InsertCueCopy(LONG position, LONG number) override;
    HRESULT CopySceneToClipboard(IScene *scene, bool intensities, bool others) override;
    HRESULT CopyObjectToClipboard(IUnknown *object) override;
    HRESULT CopyToClipboard(IUnknown *item) override;
    HRESULT PasteToScenes(IContainer *scenes) override;
    HRESULT CreateSubmasterPage(const ORX::String &name) override;
    HRESULT RemoveSubmasterPage(const ORX::String &name) override;
    bool HasSubmasterPage(const ORX::String &name) override;
    HRESULT SetAttributeProfile(DWORD attributeKey, IProfile *profile) override;
    HRESULT SetSelectionProfile(IProfile *profile) override;
    HRESULT ClearAttributes() override;
    HRESULT RenumberUnits(IContainer *fixtures, DWORD direction, DWORD start, DWORD increment) override;
    HRESULT SetCurrentObject(IUnknown *object) override;
    HRESULT SetPreview(SHORT on) override;
    HRESULT SetBlindCurrentObject(IUnknown *object) override;
    HRESULT GetProtectionLevel(DWORD *out) override;
    HRESULT GetMimicLevels(std::vector<BYTE> *out) override;
    HRESULT GetReservedFlag(DWORD *out) override;
    HRESULT GetChannelDescription(DWORD channel, ORX::String *out) override;
    HRESULT GetChannelName(DWORD channel, ORX::String *out) override;
    HRESULT GetChannelFixtureClass(DWORD channel, IFixtureClass **out) override;
    HRESULT SetDimmerProfiles(const std::vector<DWORD> &dimmers, IProfile *profile) override;
    LightingEngine *GetLightingEngine() override { return mEngine.get(); }
    HRESULT AddToDoItem(const ORX::String &text) override;
    HRESULT PostCommand(IAutoORXString *line, BYTE record) override;
    HRESULT PlayMacro(IUnknown *macro) override;
    ICompositeLightSource *GetLightSources() override;
    ISchedular *GetSchedular() override;
    IContainer *GetCompartments() override;
    IContainer *GetFixtures() override;
    IContainer *GetEffects() override;
    IContainer *GetCuePalette() override { return mCuePalette.get(); }
    IContainer *GetStepSources() override;
    IContainer *GetProfiles() override;
    IContainer *GetModulators() override;
    IContainer *GetSubmasters() override;
    IContainer *GetSubmasterPages() override;
    IContainer *GetDevices() override;
    IContainer *GetPositions() override;
    IContainer *GetPlotGroups() override;
    IContainer *GetButtonPages() override;
    IKSObjects *GetObjects() override { return &mObjects; }
    IContainer *GetFixtureLibraryTypes() override;
    IContainer *GetFixtureLibraryToFollow() override;
    IContainer *GetColourLibrary() override;
    IContainer *GetColourPresets() override;
    IContainer *GetLocations() override;
    IContainer *GetToDoItems() override { return mToDoItems.get(); }
    void RegisterContainerAdjusterClass(DWORD classId, const ORX::String &key,
                                        IContainer *container) override;
    HRESULT SetObjectContainer(LONG type, const ORX::String &typeName, IContainer *container) override;
    // Asks for a new name of the collection's object at the index ("Rename", "New <type name> name:", the
    // present name to start from) until the name shows a character and no other object of the type has it,
    // then renames it as one undoable step; a refused name is told and asked again. OK on the present name
    // changes nothing (no step). S_FALSE on Cancel, the present name or no such object, E_NOTIMPL without
    // the window layer's prompts.
    HRESULT RenameObject(LONG type, LONG index) override;
    void ReservedCommand(DWORD) override {}
    std::pair<DWORD, DWORD> GetCounts() override;
    ILightingPlan *GetLightingPlan() override { return mLightingPlan.get(); }
    HRESULT NewEffectFromSelection(HWND parent) override;
    HRESULT ShowChannelProperties(HWND parent, DWORD flag) override;

    // IKestraneClipboard
    HRESULT CopyToClipboard(IClipboardItem *item) override;
    IClipboardItem *GetClipboardItem() override;

    // IOperatorWindowSite: the openers the document class holds, until Close.
    const OperatorWindowOpeners *GetWindowOpeners() override;

    // IShowWindows: the modeless windows opened for the show, closed when it closes.
    void AddShowWindow(ShowWindowLink *window) override;
    void RemoveShowWindow(ShowWindowLink *window) override;
    std::size_t ShowWindowCount() const { return mWindows.Count(); }

protected:
    // IAdjusterFactory and IAdjusterSite are the factory's and the site's; IPersistObject2 names the show
    // to its objects' streams.
    HRESULT QueryMore(REFIID iid, void **out) override;
    // Write and Read.
    bool WriteStorage(IStorage *storage) override;
    bool ReadStorage(IStorage *storage) override;

private:
    template <class Part> class DocumentPart final : public ComPart<Part>
    {
    public:
        explicit DocumentPart(IUnknown *controller) : ComPart<Part>(controller) {}
    };
    class PlayMacroCommand;

    ~KestraneDocument() override;

    // The steps of Close, which the destructor takes for a show never closed.
    void letGo();
    void registerAdjusterClasses();
    // The serial wing of the class's reader joins the engine's devices; every device is handed the show's
    // line sink.
    void attachDevices();
    void detachDevices();
    // The framework document's settings fall back to the class's.
    void mergeClassSettings();
    void addDefaultDriver();
    IContainer *engineContainer(unsigned which) const;
    // The parts of the show file of their own streams, and the show's part of "Main" after the framework's
    // sections; the readers throw XORX or NeedAppUpdate for a newer version or damage.
    HRESULT writeLightLibrary(IStorage *storage);
    // What the show's write is for: the show's file, or the comparison of what the show stores.
    enum class ShowWrite
    {
        File,
        Comparison
    };
    bool writeShow(IStorage *storage, ShowWrite purpose);
    // The comparison's "LightLibrary": only the types the show's lights use that the library lacks.
    HRESULT writeShowOwnTypes(IStorage *storage);
    // The fixture types "LightLibrary" holds: the library's, and after them each type the lights use that
    // the library lacks (by id); null when no container could be made.
    COMPtr<IContainer> storedFixtureTypes();
    // "RecordedLayouts": which table each channel's block follows where lights of one type id follow more
    // than one, with every such table "LightLibrary" does not hold (see KestraneDocumentFile.cpp). The
    // comparison's names a type's own table by a mark rather than its attributes, as its "LightLibrary"
    // holds none of the library's types.
    HRESULT writeRecordedLayouts(IStorage *storage, ShowWrite purpose);
    HRESULT writeShowSettings(IStorage *storage);
    HRESULT writeToDoItems(IStorage *storage);
    void readShow(IStorage *storage);
    // Gives the channel map the file's "RecordedLayouts" for the read of the channels (none held when the
    // file has none), its tables found among its own and the show's stored types (showTypes, of
    // mergeLightLibrary).
    void readRecordedLayouts(IStorage *storage, IContainer *showTypes);
    // The types of "LightLibrary" that the library lacks join it; answers all the types read, which the
    // reader holds until the lights have found theirs. The library's types are taken first, so that a light
    // of an id the library holds finds the library's type, never the show's copy.
    COMPtr<IContainer> mergeLightLibrary(IStorage *storage);
    // The show's types (of mergeLightLibrary) that are not the type its lights of their id find, by id: the
    // copies the lights' values may have been recorded with.
    static std::map<GUID, COMPtr<IFixtureClass>> recordedCopies(IContainer *showTypes);
    void readShowSettings(const BinInStreamReader &context);
    void readToDoItems(IStorage *storage);
    // The seven texts of "ShowSettings", in their order: the five show texts, the two backup locations.
    std::array<ADJ::StringAdjuster *, 7> showSettingsTexts();
    // The window that the show's message boxes and dialogs stand over: the program's main window, or none.
    HWND parentWindow();
    // The show's own dialogs, from its class until Close; null without them.
    const ShowDialogOpeners *dialogOpeners();
    // A new scene recorded from the live look (see SceneRecorder::RecordScene for the flags); null after
    // Close.
    COMPtr<IScene> recordScene(DWORD flags);
    // The scene cue at the position takes its own copy of a new recording as one undo step; S_FALSE for
    // no scene cue there.
    HRESULT reRecordCueAt(LONG position);
    // The text in a message box over the show's window, when the window layer offers one.
    void showNotice(const ORX::String &text);
    // A failure told in a box with the exclamation icon (the notice where no such box is given); false when
    // the show has no openers and nothing was told.
    bool showWarning(const ORX::String &text);
    // The compartments patched on an allocated channel; null for another.
    COMPtr<IContainer> channelCompartments(DWORD channel);
    // The fixture edits' shared steps (KestraneDocumentFixtures.cpp): the actions made (null ones left
    // out) run as one step of the name, and the show is marked modified; the fixtures and their plan
    // items removed as one step; one of the four patch edits over the container's compartments.
    HRESULT runComposite(const ORX::String &name, const std::vector<COMPtr<IAction>> &actions);
    HRESULT removeFixtures(const InterfaceArray<IFixture> &fixtures);
    HRESULT runPatchEdit(ProtectedEdit edit, IContainer *compartments);
    HRESULT changeFixtureTypes(const std::vector<COMPtr<IFixture>> &fixtures, IFixtureClass *type);
    // What the show looks like to the backup: the actions run and where the undo history stands.
    struct BackupMark
    {
        std::uint64_t actions = 0;
        // What the show stores, so that a change written straight into the show is new to the backup too.
        std::optional<StoredDigest> stored;
        bool canUndo = false;
        bool canRedo = false;
        ORX::String undoName;
        ORX::String redoName;
        bool operator==(const BackupMark &) const = default;
    };
    BackupMark backupMark();
    // Saves the show before it closes: through the program's File Save, or to its own file where the
    // program has none; false (the user told why) when it was not saved.
    bool saveBeforeClose();

    DocumentPart<AdjusterFactory> mAdjusterFactory{static_cast<IKestraneDocument *>(this)};
    DocumentPart<AdjusterSite> mSettings{static_cast<IKestraneDocument *>(this)};
    DocumentPart<KSObjects> mObjects{static_cast<IKestraneDocument *>(this)};
    ShowStreamReference mStreamReference{static_cast<IKestraneDocument *>(this)};
    COMPtr<IKestraneDocumentClass> mClass;
    COMPtr<CLayeredDrawing> mDrawing;
    COMPtr<ILightingPlan> mLightingPlan;
    // The plan's references to the engine's fixtures, as the show file stores them.
    ShowItemRefStreamer mItemRefs;
    // The engine's messages, a child handler of the document's own until Close.
    COMPtr<IMessageHandler> mEngineMessages;
    std::unique_ptr<LightingEngine> mEngine;
    // Where the show's devices and command server hand their lines: its engine's queue. Made on the engine
    // and let go of with it; the server entry that refers to it goes first.
    std::unique_ptr<EngineLineSink> mLineSink;
    std::unique_ptr<RemoteServerRecord> mServerRecord;
    std::unique_ptr<CueManagerRef> mCueManager;
    COMPtr<IContainer> mCuePalette;
    COMPtr<IContainer> mToDoItems;
    DocumentProtection mProtection;
    FixturePlacement mPlacement;
    COMPtr<IVariableDir> mVariables;
    // The show's faces of the mimic and of its clipboard, and its engine edits: made on the engine and the
    // undo history, let go of the engine at Close.
    std::unique_ptr<ShowMimicFace> mMimicFace;
    std::unique_ptr<ShowClipboard> mShowClipboard;
    std::unique_ptr<ShowEngineEdits> mEngineEdits;
    HotKeyTable mHotKeys;
    ThreadSafeActionQueue mThreadQueue;
    ADJ::StringAdjuster mBackupLocation1{kBackupLocation1Id};
    ADJ::StringAdjuster mBackupLocation2{kBackupLocation2Id};
    ADJ::Bool mKeepBackupHistory{kKeepBackupHistoryId, true};
    ADJ::Bool mAutomaticBackups{kAutomaticBackupsId, true};
    std::unique_ptr<ADJ::StringAdjuster> mShowInformation[kShowInformationCount];
    std::unique_ptr<ShowTimer> mBackupTimer;
    std::unique_ptr<ShowCommands> mCommands;
    // Actions run on the show, and the show as its last backup found it (none while the show has not been
    // backed up since it was last unchanged).
    std::uint64_t mActionsRun = 0;
    std::optional<BackupMark> mLastBackup;
    // What the show's file held when the show was last read, made or saved (none before).
    std::optional<StoredDigest> mStoredBaseline;
    ShowWindowList mWindows;
    bool mClosed = false;
    // Made as a new show (InitNew), not read from a file.
    bool mMadeNew = false;
};
