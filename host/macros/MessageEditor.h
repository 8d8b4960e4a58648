#pragma once
// The macro command registry and standard message editor (class object 0x80000021): modules register
// the commands they offer for macros, each a message id with a name, a category path and a list of
// typed parameters. The registry gives each step its display text, makes new steps for the commands
// the user picks and edits a step's parameters.
//
// The "New Macro Step" chooser is a dialog of the window layer; the editor reaches it through a
// function it is given, and so it reaches the "Edit Action" dialog that edits a step's parameters.

#include "host/macros/MessageParams.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IAdjusterFactory.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <functional>
#include <map>
#include <vector>

// A node of the tree of offered commands: a category (id 0) or a command (its message id).
struct MacroStepNode
{
    ORX::String text;
    ZAFId id = 0;
    std::vector<MacroStepNode> children;
};

// Lets the user pick a command from the tree; answers the picked command's id, or 0 (cancelled, or a
// category picked). The position, when given, is where the chooser opens on the screen.
using MacroStepChooser = std::function<ZAFId(HWND parent, const MacroStepNode &tree, const POINT *position)>;

// One parameter of a step being edited: its label, the kind of control and the adjuster that holds its
// value (not counted; the editor holds it while the dialog runs).
struct MacroStepParamRow
{
    ORX::String label;
    MessageParamControl kind = MessageParamControl::Edit;
    IAdjuster *adjuster = nullptr;
};

// Shows the rows for editing; true when the user confirmed, and the adjusters then hold the values.
using MacroStepEditor = std::function<bool(HWND parent, const std::vector<MacroStepParamRow> &rows)>;

class MessageEditor final : public ComObject<IStandardMsgEditor, IZAFClassObject>
{
public:
    struct Registration
    {
        ZAFId id = 0;
        ORX::String name;
        COMPtr<MessageParams> params;
        ORX::String description;
        ORX::String category;
        bool offered = false;
    };

    explicit MessageEditor(MacroStepChooser chooser = {}, MacroStepEditor editor = {});

    // Answers IStandardMsgEditor, IZAFClassObject and IUnknown.

    // IZAFClassObject: class id 0x80000021, no category, "MessageEditor".
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;

    // IStandardMsgEditor
    // The text is not used.
    HRESULT TakeText(IAutoORXString *text) override;
    // The name, and with parameters " (", the record's values separated by ", " and ")".
    HRESULT GetMessageText(ZAFId id, const void *record, IAutoORXString *text) override;
    // S_FALSE for an unregistered id, and when a parameter's adjuster cannot be made (nothing is
    // shown); S_OK for a command without parameters (nothing to edit) and after the dialog, whose OK
    // writes the adjusters' values into the record's fields (uint32 and int32 from an integer adjuster
    // or a choice's data, double, String; other fields are left as they are). E_NOTIMPL without an
    // editor dialog.
    HRESULT EditMessage(HWND parent, IAdjusterFactory *adjusters, ZAFId id, void *record) override;
    // E_NOTIMPL without a chooser; S_FALSE when nothing was picked.
    HRESULT NewMessage(HWND parent, IMessage **out, const POINT *position) override;
    // Replaces an earlier registration of the id. Parameter lists not made by NewParams are refused
    // (E_INVALIDARG).
    HRESULT RegisterMessage(ZAFId id, const char *name, const char *description, const char *category,
                            BOOL offered, IMessageParams *params) override;
    HRESULT NewParams(IMessageParams **out) override;

    // The offered commands in ascending id order, each under its category path ("First|Second").
    MacroStepNode BuildStepTree() const;
    // A new step for the registered command: a standard message with flags 0 and a record of the
    // parameters' types, every field at its initial value; S_FALSE (null) for an unregistered id.
    HRESULT CreateStep(ZAFId id, IMessage **out) const;

    const Registration *Find(ZAFId id) const;

private:
    ~MessageEditor() override = default;

    MacroStepChooser mChooser;
    MacroStepEditor mEditor;
    std::map<ZAFId, Registration> mRegistrations;
};

// Makes the registry and registers it with the object factory as the class object 0x80000021.
// Answers the factory's result; *out (may be null) receives the editor with one reference on success.
HRESULT RegisterMessageEditor(IObjectFactory *factory, IStandardMsgEditor **out,
                              MacroStepChooser chooser = {}, MacroStepEditor editor = {});
