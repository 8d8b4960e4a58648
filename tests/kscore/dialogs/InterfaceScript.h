#pragma once
// The steps of one interface choice as the scripted modal service plays them: each works the next dialog
// as a user does (arrow keys in a list, typing into fields, a click on OK or Cancel).

#include "kscore/dialogs/ChooseCOMPortDlg.h"
#include "kscore/dialogs/ChooseInterfaceDlg.h"
#include "tests/kscore/dialogs/DialogTestSupport.h"
#include "tests/kscore/dialogs/FakeInterfaces.h"

class InterfaceScriptTest : public DialogTest
{
public:
    // The type at the position of the list, reached with the down arrow from the first.
    void PickType(int position)
    {
        script.WorkDialog([position](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            ASSERT_TRUE(PressDown(dialog, InterfaceDialogId::Type, position));
            Click(dialog, IDOK);
        });
    }
    // The interface number that many entries below "1".
    void PickNumber(int downs)
    {
        script.WorkDialog([downs](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            ASSERT_TRUE(PressDown(dialog, InterfaceDialogId::Number, downs));
            Click(dialog, IDOK);
        });
    }
    // The COM port that many entries below "Com 1".
    void PickPort(int downs)
    {
        script.WorkDialog([downs](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            ASSERT_TRUE(PressDown(dialog, ComPortDialogId::Port, downs));
            Click(dialog, IDOK);
        });
    }
    void EnterRemote(const char *address, const char *port)
    {
        script.WorkDialog([address, port](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            ASSERT_TRUE(TypeInto(dialog, InterfaceDialogId::Address, address));
            ASSERT_TRUE(TypeInto(dialog, InterfaceDialogId::Port, port));
            Click(dialog, IDOK);
        });
    }
    void EnterArtNet(const char *net, const char *subNet, const char *universe)
    {
        script.WorkDialog([net, subNet, universe](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            ASSERT_TRUE(TypeInto(dialog, InterfaceDialogId::Net, net));
            ASSERT_TRUE(TypeInto(dialog, InterfaceDialogId::SubNet, subNet));
            ASSERT_TRUE(TypeInto(dialog, InterfaceDialogId::Universe, universe));
            Click(dialog, IDOK);
        });
    }
    void CancelNext()
    {
        script.WorkDialog([](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            Click(dialog, IDCANCEL);
        });
    }

    FakeInterfaces interfaces;
};
