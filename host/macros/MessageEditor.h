#pragma once
// The macro command registry and standard message editor (class object 0x80000021): modules register
// the commands they offer for macros, each a message id with a name, a category path and a list of
// typed parameters. The registry gives each step its display text, makes new steps for the commands
// the user picks and edits a step's parameters.
//
// The "New Macro Step" chooser is a dialog of the window layer; the editor reaches it through a
// function it is given. The "Edit Action" dialog is not part of this program yet: editing a step
// with parameters answers E_NOTIMPL.

#include "host/macros/MessageParams.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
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

    explicit MessageEditor(MacroStepChooser chooser = {});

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
    // S_FALSE for an unregistered id; S_OK, nothing to edit, for a command without parameters;
    // E_NOTIMPL otherwise (no "Edit Action" dialog yet).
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
    std::map<ZAFId, Registration> mRegistrations;
};

// Makes the registry and registers it with the object factory as the class object 0x80000021.
// Answers the factory's result; *out (may be null) receives the editor with one reference on success.
HRESULT RegisterMessageEditor(IObjectFactory *factory, IStandardMsgEditor **out,
                              MacroStepChooser chooser = {});
