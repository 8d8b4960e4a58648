// The show's protection as the user meets it: at each level each edit of the show is carried out (a step
// of the undo history) or refused with 1, the show unchanged and, where the guard speaks, the protection
// message in a message box. The show's variables start with the two protection variables, which are not
// the level; the variables viewer opens only where the window layer offers it.

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/objects/VariableDirectory.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/PropertyValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class ShowProtectionTest : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
        ASSERT_TRUE(history);
        // The window layer's message box, as the program's would show it.
        showClass->windowOpeners.notice = [](HWND parent, const ORX::String &text) {
            ::MessageBox(parent, text, ORX::String("Kestrane"), MB_OK);
        };
    }
    void TearDown() override
    {
        document->SetProtectionLevel(0);
        history->Clear();
        CueShow::TearDown();
    }
    // The steps the undo history holds: undone one by one, then redone.
    int HistoryLength()
    {
        int length = 0;
        while (history->CanUndo() == S_OK && history->Undo() == S_OK)
            ++length;
        for (int i = 0; i < length; ++i)
            history->Redo();
        return length;
    }
    COMPtr<IScene> ProtectionScene(DWORD channel, BYTE level)
    {
        COMPtr<IScene> scene(static_cast<IScene *>(CreateScene(&engine.Channels())));
        scene->SetLevelByIndex(channel, level);
        return scene;
    }
    COMPtr<IContainer> Holding(IUnknown *object)
    {
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        container->Append(object);
        return container;
    }
    static DWORD CountOf(IContainer *container)
    {
        DWORD count = 0;
        if (container)
            container->GetCount(&count);
        return count;
    }

    COMPtr<IUndoHistory> history;
};

TEST_F(ShowProtectionTest, EachLevelCarriesOutOrRefusesEachEditWithItsMessageAndHistory)
{
    const std::string kMessage =
        "This action can not be carried out because it is disabled by document protection";
    COMPtr<IScene> source = ProtectionScene(0, 100);
    COMPtr<ISceneSelection> selection;
    ASSERT_EQ(source->CreateSelection(0, nullptr, true, true, selection.put()), S_OK);
    COMPtr<IClipboardItem> item = QueryAs<IClipboardItem>(selection.get());
    ASSERT_TRUE(item);
    COMPtr<IScene> target = ProtectionScene(1, 50);
    COMPtr<SceneCue> cue = MakeScene(100, 255);
    COMPtr<IFixture> fixture = MakePatchFixture(
        RegisterPatchType("Guarded dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}}), 1, 0);
    IFixtureClass *firstType = fixture->GetFixtureClass();
    IFixtureClass *otherType =
        TestType(RegisterPatchType("Guarded other dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}}));

    enum Guard
    {
        None,   // never refused
        Silent, // refused from level 1, nothing shown
        Show,   // refused at level 2, the message shown
    };
    struct Case
    {
        const char *edit;
        Guard guard;
        std::function<HRESULT()> run;
        // Whether the show holds the edit's change.
        std::function<bool()> changed;
        // What the edit answers when carried out: S_OK, unless it answers its history's status.
        bool answersOk = true;
    };
    DWORD clipboardBefore = 0; // what the clipboard held before the edit
    const Case cases[] = {
        {"CopySceneToClipboard", Show, [&] { return show->CopySceneToClipboard(source.get(), true, true); },
         [&] { return CountOf(document->Clipboard()) > clipboardBefore; }},
        {"CopyObjectToClipboard", Show, [&] { return show->CopyObjectToClipboard(selection.get()); },
         [&] { return CountOf(document->Clipboard()) > clipboardBefore; }},
        {"PasteToScenes", Show, [&] { return show->PasteToScenes(Holding(target.get()).get()); },
         [&] {
             BYTE level = 0;
             target->GetLevelByIndex(0, &level);
             return level == 100;
         }},
        {"AddCueToPalette", Show, [&] { return show->AddCueToPalette(cue.get()); },
         [&] { return CountOf(show->GetCuePalette()) == 1; }},
        {"ChangeFixtureType", Silent, [&] { return show->ChangeFixtureType(fixture.get(), otherType); },
         [&] { return fixture->GetFixtureClass() == otherType; }},
        // The main face's copy, the engine edits and the mimic face are never refused.
        {"CopyToClipboard", None, [&] { return show->CopyToClipboard(selection.get()); },
         [&] { return CountOf(document->Clipboard()) > clipboardBefore; }},
        {"CreateSubmasterPage", None, [&] { return show->CreateSubmasterPage(ORX::String("Guarded")); },
         [&] { return show->HasSubmasterPage(ORX::String("Guarded")) != 0; }},
        // The mimic face answers what the undo history answers for the step it ran.
        {"SelectAll", None, [&] { return show->GetChannelMimic()->SelectAll(); },
         [&] { return engine.Tree().GetMimic().IsAttributeSelected(3, kAttributeIntensity); }, false},
    };
    for (DWORD level : {0u, 1u, 2u})
        for (const Case &c : cases)
        {
            const std::string label = std::string(c.edit) + " at level " + std::to_string(level);
            // The show as it was before each case: one copy on the clipboard, nothing else.
            document->SetProtectionLevel(0);
            history->Clear();
            ASSERT_EQ(show->CopyToClipboard(item.get()), S_OK) << label;
            history->Clear();
            clipboardBefore = CountOf(document->Clipboard());

            document->SetProtectionLevel(level);
            const bool refused = c.guard == Silent ? level >= 1 : c.guard == Show && level >= 2;
            const bool told = refused && c.guard == Show;
            ScriptedModalResponder responder;
            if (told)
                responder.AnswerMessageBox(IDOK);
            {
                ScopedModalResponder scoped(responder);
                const HRESULT result = c.run();
                if (refused)
                {
                    EXPECT_EQ(result, 1) << label;
                }
                else if (c.answersOk)
                {
                    EXPECT_EQ(result, S_OK) << label;
                }
            }
            ASSERT_EQ(responder.MessageBoxes().size(), told ? 1u : 0u) << label;
            if (told)
            {
                const MessageBoxRequest &box = responder.MessageBoxes()[0];
                EXPECT_EQ(box.text.narrow(), kMessage) << label;
                EXPECT_EQ(box.caption.narrow(), "Kestrane") << label;
                EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK)) << label;
            }
            EXPECT_TRUE(responder.Surprises().empty()) << label;
            EXPECT_EQ(c.changed(), !refused) << label;
            EXPECT_EQ(HistoryLength(), refused ? 0 : 1) << label;

            // Back to the show as it was.
            document->SetProtectionLevel(0);
            while (history->CanUndo() == S_OK && history->Undo() == S_OK)
            {
            }
            fixture->SetFixtureClass(firstType);
            if (show->HasSubmasterPage(ORX::String("Guarded")))
                show->RemoveSubmasterPage(ORX::String("Guarded"));
        }
}

TEST_F(ShowProtectionTest, WithoutTheWindowLayerARefusalIsStillOneAndChangesNothing)
{
    showClass->windowOpeners = {};
    document->SetProtectionLevel(2);
    history->Clear();
    COMPtr<SceneCue> cue = MakeScene(100, 255);
    ScriptedModalResponder responder;
    ScopedModalResponder scoped(responder);
    EXPECT_EQ(show->AddCueToPalette(cue.get()), 1);
    EXPECT_EQ(CountOf(show->GetCuePalette()), 0u);
    EXPECT_EQ(history->CanUndo(), S_FALSE);
    EXPECT_TRUE(responder.MessageBoxes().empty());
}

LONG Int32Of(const PropertyValue &value)
{
    LONG number = 0;
    std::memcpy(&number, value.Payload(), sizeof number);
    return number;
}

TEST_F(ShowProtectionTest, AShowStartsWithTheProtectionVariablesWhichAreNotTheLevel)
{
    IVariableDir *variables = document->Variables();
    ASSERT_NE(variables, nullptr);
    COMPtr<IContainer> held;
    ASSERT_EQ(variables->GetVariables(held.put()), S_OK);
    ASSERT_EQ(CountOf(held.get()), 2u);
    const char *names[] = {".Protection.ModifyCues", ".Protection.ModifyPatch"};
    for (DWORD i = 0; i < 2; ++i)
    {
        COMPtr<IVariable> variable;
        ASSERT_EQ(held->GetItemAs(i, IVariable::iid, variable.putVoid()), S_OK);
        ORX::String name;
        PropertyValue value;
        variable->GetName(&name);
        variable->GetValue(&value);
        EXPECT_EQ(name.narrow(), names[i]);
        EXPECT_EQ(value.Code(), BinStruct::Int32) << names[i];
        EXPECT_EQ(Int32Of(value), 0) << names[i];
    }

    // A variable set by the user leaves the protection as it is.
    ASSERT_EQ(SetVariableFlag(variables, ORX::String("Protection.ModifyCues"), true), S_OK);
    PropertyValue value;
    ASSERT_EQ(variables->GetValue(ORX::String("Protection.ModifyCues"), &value), S_OK);
    EXPECT_EQ(Int32Of(value), 1);
    DWORD level = 7;
    ASSERT_EQ(show->GetProtectionLevel(&level), S_OK);
    EXPECT_EQ(level, 0u);
    COMPtr<SceneCue> cue = MakeScene(100, 255);
    EXPECT_EQ(show->AddCueToPalette(cue.get()), S_OK);

    // A second show has its own.
    KestraneDocument *other = NewShow();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->Variables(), variables);
    ASSERT_EQ(other->Variables()->GetValue(ORX::String("Protection.ModifyCues"), &value), S_OK);
    EXPECT_EQ(Int32Of(value), 0);
}

TEST_F(ShowProtectionTest, TheVariablesViewerOpensOverTheShowsVariablesWhereTheWindowLayerOffersIt)
{
    EXPECT_EQ(document->ShowVariables(), E_NOTIMPL);
    std::vector<IUnknown *> shown;
    showClass->windowOpeners.variablesViewer = [&shown](HWND, IUnknown *variables) {
        shown.push_back(variables);
        return S_OK;
    };
    EXPECT_EQ(document->ShowVariables(), S_OK);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(COMPtr<IUnknown>(shown[0], IID_IUnknown).get(),
              COMPtr<IUnknown>(document->Variables(), IID_IUnknown).get());
}

} // namespace
