#pragma once
// The host's macro windows registered in the test process as the host registers them at start-up, each
// once whichever test of the process asks first: the step editor (the message editor, with its dialogs for
// choosing and editing a step) and the macro view class (class 0x8000001F).

#include "host/macros/MessageEditor.h"
#include "host/macros/windows/EditActionDialog.h"
#include "host/macros/windows/MacroViewClass.h"
#include "host/macros/windows/NewMessageDialog.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/interfaces/ZafIds.h"

#include <gtest/gtest.h>

// The process's message editor; null when none could be registered.
inline COMPtr<IStandardMsgEditor> ProcessMessageEditor()
{
    COMPtr<IStandardMsgEditor> editor;
    if (FAILED(TestFramework()->GetClassObject(ZafClass::MessageEditor, IStandardMsgEditor::iid,
                                               editor.putVoid())))
        RegisterMessageEditor(TestFramework(), editor.put(), &ChooseMacroStep, &RunEditActionDialog);
    return editor;
}

inline void RegisterMacroViewClass()
{
    COMPtr<IDocViewClass> registered;
    if (SUCCEEDED(
            TestFramework()->GetClassObject(ZafClass::MacroView, IDocViewClass::iid, registered.putVoid())))
        return;
    COMPtr<IUnknown> viewClass(CreateMacroViewClass());
    ASSERT_EQ(TestFramework()->RegisterClassObject(viewClass.get()), S_OK);
}
