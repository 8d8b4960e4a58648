#pragma once
// The framework part that every view class aggregates: the standard Edit and File commands that the
// view class's flags ask for, handled for the view of the class that is current. Undo and Redo act on
// the current document's undo history; the other commands become messages addressed to the view.
// ViewClassAggBaseClass (class 0x8000000F) makes the part.

#include "platform/com/COMPtr.h"
#include "platform/com/PolyObject.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IDocClassParts.h"
#include "zaf/interfaces/IZAFApplication.h"

namespace ViewClassCommandFlag {
// A view class with this flag and without Undo's offers no Undo and Redo.
inline constexpr DWORD Undo = 0x10000;
inline constexpr DWORD Clear = 0x100000;
} // namespace ViewClassCommandFlag

class ViewClassAggBase final
    : public ComAggregate<IViewClassAggBase, Mixin<ZAFEventHandler>, Mixin<ZAFSubject>,
                          Also<IZAFCommandHandler, ZAFEventHandler>, Also<ISubject, ZAFSubject>>
{
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandler)

public:
    // Aggregated into the view class (outer, required) and bound to the application: its messages go
    // to the application's message handler.
    ViewClassAggBase(IUnknown *outer, IZAFApplication *application);

    HRESULT AttachToDocumentClass(IDocumentClass *documentClass) override;
    HRESULT SetCurrentView(IUnknown *view) override;
    HRESULT ViewClosed(IUnknown *view) override;
    HRESULT Detach() override;

    // Without a current view: S_OK and nothing done. Else the view first, then the part's table.
    HRESULT ExecuteCommand(DWORD messageId) override;
    HRESULT UpdateCommand(DWORD messageId, IZAFCommandEnabler *enabler) override;

    // How many commands the view class has got (separators included).
    DWORD CommandCount() const { return mCommands.GetCount(); }

private:
    ~ViewClassAggBase() override = default;

    // The undo history of the current view's document or its nearest ancestor that has one.
    COMPtr<IUndoHistory> FindUndoHistory() const;
    void OnUndo();
    void OnRedo();
    void OnUpdateUndo(IZAFCommandEnabler *enabler);
    void OnUpdateRedo(IZAFCommandEnabler *enabler);
    // Sends the command's message to the application, addressed to the current view.
    void OnViewCommand(DWORD messageId);

    COMPtr<IZAFApplication> mApplication;
    IUnknown *mCurrentView = nullptr;
    ZAFCommandGroup mCommands{nullptr, static_cast<IZAFCommandHandler *>(this),
                              static_cast<IViewClassAggBase *>(this)};
};

// The class object of view-class parts, bound to the application it was made with.
class ViewClassAggBaseClass final : public ZAFClassObjectBase<IGenericClassObject>
{
public:
    explicit ViewClassAggBaseClass(IZAFApplication *application);

    // The part aggregated into the outer object (E_FAIL without one); out receives its inner IUnknown
    // whatever interface was asked.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;

private:
    COMPtr<IZAFApplication> mApplication;
};
