#pragma once
// The macros of a top-level document and their menu commands. The document's macros live in a framework
// container; every macro has one framework command whose message id is (category << 16) | the macro's
// position, the category being a dynamic-id category of its own for each document, taken when the document
// first has a macro: the process's categories are few and never given back, and most documents have no
// macro. The commands are made again after every change of the container, so a command always names the
// macro at its position.
//
// Running a command does not play the macro directly: it sends the play-by-name message with the
// macro's name through the document's sender to the top of the handler chain the document stands in, so
// that the message travels the chain like any other (the document manager hands it to the show in front,
// which plays its own macro of that name) and a recording macro recorder records it. The menu holds the
// commands of every open show; whichever show's entry is chosen, the show in front plays.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFCommand.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/interfaces/IContainer.h"

#include <functional>
#include <vector>

// Message that plays the active root document's macro of the name it carries (one string field).
inline constexpr DWORD kPlayMacroByNameMessage = 0x8001000F;

class MacrosUIManager;

// The handler of the macro commands and the observer of the macros container. It points back to its
// manager without a reference; the manager's shut-down cuts that link.
class MacrosUIManagerEventSink final
    : public ComObject<Also<IZAFCommandHandler, ZAFEventHandler>, Mixin<ZAFEventHandler>, IContainerObserver,
                       Also<IObserver, ZAFEventHandler>, Also<IMessageHandler, ZAFMessageHandler>>
{
public:
    explicit MacrosUIManagerEventSink(MacrosUIManager *manager) : mManager(manager) {}

    // Runs the macro command; S_OK.
    HRESULT ExecuteCommand(DWORD commandId) override;
    // Every macro command is enabled; S_OK.
    HRESULT UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler) override;

    // Every change of the container makes the commands again.
    HRESULT OnItemInserted(IContainer *container, DWORD position, IUnknown *item) override;
    HRESULT OnItemRemoved(IContainer *container, DWORD position, IUnknown *item) override;
    HRESULT OnReset(IContainer *container) override;
    HRESULT OnItemChanged(IContainer *container, DWORD position, DWORD hint) override;

    void Forget() { mManager = nullptr; }

private:
    ~MacrosUIManagerEventSink() override = default;
    HRESULT Rebuild();

    MacrosUIManager *mManager;
};

class MacrosUIManager
{
public:
    // The handler at the top of the chain the document stands in; null when the document stands in none.
    using ChainTop = std::function<COMPtr<IMessageHandler>()>;

    // Makes the empty macros container and starts observing it. The document's sender is not owned and
    // must outlive the manager; without a chain top the sender's own target takes the messages.
    explicit MacrosUIManager(ZAFMessageSender *sender, ChainTop chainTop = {});
    MacrosUIManager(const MacrosUIManager &) = delete;
    MacrosUIManager &operator=(const MacrosUIManager &) = delete;
    // Stops observing and drops the commands; the container is left to whoever still holds it.
    ~MacrosUIManager();

    // Null when the framework could make no container.
    IContainer *Macros() const { return mMacros.get(); }
    // 0 until the document first had a macro.
    WORD Category() const { return mCategory; }
    const std::vector<ZAFCommand> &Commands() const { return mCommands; }
    bool IsClosed() const { return mClosed; }

    // One command per macro, in container order, inside one update of the command class.
    void RebuildCommands();
    // Sends the play-by-name message for the macro at the command's position to the top of the chain;
    // nothing when no macro is there any more.
    void RunMacroCommand(DWORD commandId);
    // Once: stops observing, empties the container, drops the commands and lets the sink go.
    void Shutdown();

    // The message id of the command for the macro at a position.
    DWORD CommandIdOf(DWORD position) const { return static_cast<DWORD>(mCategory) << 16 | position; }

private:
    // Takes the document's category, once.
    void takeCategory();
    void StopObserving();
    // Drops every command inside one update of the command class.
    void DropCommands();

    COMPtr<IContainer> mMacros;
    COMPtr<MacrosUIManagerEventSink> mSink;
    COMPtr<IContainerObserver> mObserver;
    WORD mCategory = 0;
    ZAFMessageSender *mSender;
    ChainTop mChainTop;
    std::vector<ZAFCommand> mCommands;
    bool mClosed = false;
};
