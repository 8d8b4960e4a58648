#pragma once
// The macro view as a framework view: the view class "Macro View" (class 0x8000001F, of no document class,
// flags 0) that the host registers at start-up, whose views hold a macro window and show the macro handed to
// them through their object-view face. The lighting core opens it on a show's macros and embeds it in its
// action pages; a step's parameters are edited with the adjusters the view's document offers. A show saved
// with macro views open keeps which macro each shows, so that the views it opens again show them.

#include "host/macros/windows/MacroWindow.h"
#include "zaf/client/ViewBase.h"
#include "zaf/client/windows/ZAFOwlDocViewClass.h"

// The macro window of a view: its document is the site whose adjuster factory edits a step's parameters.
class MacroViewWindow final : public MacroWindow, public ViewBase
{
public:
    MacroViewWindow(TWindow *parent, IDocument *document, TModule *module);

    // A macro is shown; anything else changes nothing. S_OK either way.
    HRESULT SetObject(IUnknown *object);
    // Writes into the show's settings which of its macros this view shows, under the view's place among the
    // show's macro views (by their numbers); the root document does it before every save.
    void RememberMacro();

    ZAF_DECLARE_EVENT_TABLE(ViewBase)

protected:
    // A view made without a macro (the show opening the views it was saved with) shows the one its place
    // was saved with.
    void SetupWindow() override;

private:
    // The view's place among the macro views of its document, in the order of their view numbers; -1 when
    // it is not among them.
    int placeAmongMacroViews() const;
    COMPtr<IContainer> showMacros() const;
};

using MacroView = ObjectView<MacroViewWindow>;

// A new macro view class, with no reference.
IUnknown *CreateMacroViewClass();
