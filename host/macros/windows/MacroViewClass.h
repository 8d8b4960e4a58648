#pragma once
// The macro view as a framework view: the view class "Macro View" (class 0x8000001F, of no document class,
// flags 0) that the host registers at start-up, whose views hold a macro window and show the macro handed to
// them through their object-view face. The lighting core opens it on a show's macros and embeds it in its
// action pages; a step's parameters are edited with the adjusters the view's document offers.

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
};

using MacroView = ObjectView<MacroViewWindow>;

// A new macro view class, with no reference.
IUnknown *CreateMacroViewClass();
