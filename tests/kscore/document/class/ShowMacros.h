#pragma once
// Macros written into a show as the program keeps them, for the running program's tests: a macro of a few
// steps, and the macro named "Look" that the Show menu lists, with its shortcut Ctrl+Shift+L.

#include "kscore/engine/EngineMessages.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IMessageContainer.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/IStandardMsgFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace program_driver {

// What a macro of a show does: Commands, Blackout; or Select All and Set To Value 77 (DMX); or play the
// show's macro named "Look" (the step choosing Show, Look records); or Button Down of the first button of the
// page "Keys".
enum class MacroSteps
{
    Blackout,
    SetTo77,
    PlayLook,
    FirstButtonDown,
};

// The menu entry of the macros named "Look" and their shortcut, Ctrl+Shift+L.
inline constexpr const char *kLookPath = "Show|Look";
inline constexpr DWORD kLookShortcut = 12 << 16 | 0x1 | 0x2;
inline constexpr DWORD kPlayMacroByName = 0x8001000F;

// A macro of the steps, made by the framework as the program makes it.
inline COMPtr<IMacro> macroOf(MacroSteps steps)
{
    COMPtr<IMacro> macro;
    EXPECT_EQ(GetObjectFactory()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid()),
              S_OK);
    COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro.get());
    IStandardMsgFactory *messages = GetStandardMsgFactory();
    std::vector<COMPtr<IMessage>> made(steps == MacroSteps::SetTo77 ? 2 : 1);
    switch (steps)
    {
    case MacroSteps::Blackout:
        messages->CreateEmptyMessage(EngineMessages::kBlackout, 0, 0, 0, nullptr, made[0].put());
        break;
    case MacroSteps::SetTo77:
        messages->CreateEmptyMessage(EngineMessages::kSelectAll, 0, 0, 0, nullptr, made[0].put());
        messages->CreateUInt32Message(EngineMessages::kSetToValueDMX, 0, 0, 0, nullptr, 77, made[1].put());
        break;
    case MacroSteps::PlayLook: {
        ORX::String name("Look");
        messages->CreateStringMessage(kPlayMacroByName, 0, 0, 0, nullptr, &name, made[0].put());
        break;
    }
    case MacroSteps::FirstButtonDown: {
        BinStruct record(BinStruct::String | BinStruct::UInt32 << 4);
        record.SetString(0, ORX::String("Keys"));
        record.SetUInt32(1, 0);
        messages->CreateMessage(EngineMessages::kButtonDown, 0, 0, 0, nullptr, record.Data(), made[0].put());
        break;
    }
    }
    for (const COMPtr<IMessage> &message : made)
        EXPECT_TRUE(list && message && SUCCEEDED(list->Add(message.get())));
    return macro;
}

// The macro named "Look" of the steps, in the Show menu with its shortcut, added to the show's macros.
inline void addLookMacro(IDocument *root, MacroSteps steps)
{
    COMPtr<IMacro> macro = macroOf(steps);
    COMPtr<IModifyMacro> named = QueryAs<IModifyMacro>(macro.get());
    ASSERT_TRUE(named);
    ORX::String name("Look");
    ORX::String menuPath(kLookPath);
    named->SetName(&name);
    named->SetMenuPath(&menuPath);
    named->SetAccelerator(kLookShortcut);
    COMPtr<IContainer> macros;
    ASSERT_EQ(QueryAs<IRootDocument>(root)->GetMacros(macros.put()), S_OK);
    ASSERT_EQ(macros->Append(macro.get()), S_OK);
}

} // namespace program_driver
