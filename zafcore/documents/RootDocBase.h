#pragma once
// The framework part of a top-level document. On top of what every document part does it keeps where
// the document's view windows stood and which were open, a settings registrar of its own (aggregated,
// so the document answers ISettingsRegistrar and IPersistObject itself), the document's macros with
// one menu command each and a macro player, and it saves and loads the framework's sections of the
// document's compound file (RootDocStorage).
//
// Interfaces beyond the document part's: IWindowPositions, IUndoHistory and IRootDocument, then
// whatever the settings registrar answers, then the document part's map.
//
// Its messages (none consumes its message, so each goes on to the child documents):
//   0x80010005 view class id, view number, rectangle: the view's window moved
//   0x80010001 view class id, view number: the view closed
//   0x80010002 / 0x80010003 / 0x80010004 view class id, view number: the view's window was maximised,
//              minimised or restored (it is open)
//   0x8001000F macro name (a string field): play the document's macro of that name (into the document)

#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IMacroPlayer.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/IStoredChanges.h"
#include "zafcore/documents/CDocBase.h"
#include "zafcore/documents/MacrosUIManager.h"
#include "zafcore/documents/RootDocStorage.h"
#include "zafcore/documents/WindowPositions.h"

#include <optional>
#include <set>

// Told by the document's subject before the document saves, so that views commit pending edits; the
// same event tells of a view that is about to go.
inline constexpr DWORD kRootDocSavingEvent = DocumentEvent::ViewRemoving;

class CRootDocBase final : public ComAggregateMore<CDocBase, IRootDocument, IWindowPositions, IStoredSections,
                                                   Also<IUndoHistory, Executor>>
{
public:
    // Aggregated into the client document (outer, required).
    explicit CRootDocBase(IUnknown *outer);

    HRESULT GetMacros(IContainer **out) override;
    // The document's own player, made on first use, whose messages go to the document's message handler
    // (the controlling object's, which hands what it leaves to this part).
    HRESULT GetMacroPlayer(IMacroPlayer **out) override;
    // Plays the messages into this document: on the document's own player while another document is in
    // front, else on the process's macro player (which plays into the document in front); at once when
    // that player is idle, else queued as a block that plays once (answer 1).
    LONG PlayMacro(IUnknown *messages) override;

    HRESULT GetPosition(DWORD viewClassId, DWORD number, WindowPositionEntry *entry) override;
    HRESULT SetPosition(DWORD viewClassId, DWORD number, const WindowPositionEntry *entry) override;

    // The document part's close, then the macros are shut down and the player goes.
    HRESULT Close() override;
    // Tells the views first, and records as open exactly the windows of the document's views that are
    // open now. Reports the first failure of any section, never a partial save as success.
    HRESULT SaveToStorage(IStorage *storage) override;
    // A missing section is skipped; a damaged one fails the load with its error, and the caller
    // discards the document.
    HRESULT LoadFromStorage(IStorage *storage) override;
    // The macros and the child documents' sections, for a comparison of what the document stores: no view is
    // told, the windows are not recorded, and neither the window positions nor the settings registrar (the
    // views' layouts) are written.
    HRESULT SaveStoredSections(IStorage *storage) override;
    // A view for every recorded open view, numbered as its entry; the default view when none was made that
    // way.
    HRESULT RestoreViews() override;

    // The first macro whose name is exactly the name; null when none.
    COMPtr<IMacro> FindMacro(const ORX::String &name) const;
    // Nothing while the host's macro recorder records; else plays the macro of that name, if any.
    void PlayMacroByName(const ORX::String &name);

    const MacrosUIManager &MacroCommands() const { return mMacros; }

    ZAF_DECLARE_EVENT_TABLE(CDocBase)

protected:
    ~CRootDocBase() override = default;
    // The listed interfaces and the document part's, then whatever the settings registrar answers.
    IUnknown *FindInterface(REFIID iid) override;

private:
    LONG OnMoveView(DWORD viewClassId, DWORD number, const RECT *rect);
    LONG OnCloseView(DWORD viewClassId, DWORD number);
    LONG OnMaximiseView(DWORD viewClassId, DWORD number);
    LONG OnMinimiseView(DWORD viewClassId, DWORD number);
    LONG OnRestoreView(DWORD viewClassId, DWORD number);
    LONG OnPlayMacroByName(const void *record);
    // The handler at the top of the chain the client document stands in; null when it stands in none.
    COMPtr<IMessageHandler> chainTop();
    // Whether the document manager's active root document is another document than this.
    bool anotherInFront();

    // The view ids of the windows the host sites for views of this document and its children; none
    // without the host's site class, which alone knows them.
    std::optional<std::set<WindowPositions::Key>> SitedViews();
    // Whether the class of this document or of a child document has a view class of the id.
    bool IsViewClassOfTree(DWORD viewClassId);
    // The positions' open marks follow the windows open now: a window can close (its close box, a
    // command, a macro, its window manager) on paths that tell the positions nothing, and a close the
    // show's question cancelled leaves its window open. Entries of other windows are left alone.
    void RecordOpenViews();

    // The sections of this document; the child documents are held in children while they are used.
    RootDocSections Sections(std::vector<COMPtr<IDocument>> &children, COMPtr<IPersistObject> &settings);

    WindowPositions mPositions;
    // The inner IUnknown of the aggregated settings registrar; null when the framework has none.
    COMPtr<IUnknown> mSettings;
    MacrosUIManager mMacros;
    COMPtr<IMacroPlayer> mPlayer;
};
