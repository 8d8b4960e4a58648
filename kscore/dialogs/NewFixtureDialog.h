#pragma once
// "New Fixture Type": the kind of a new fixture type (a plain light, a light of several compartments, an
// intelligent light) and, for several compartments, how many (1 to 10). A plain light is chosen when the
// dialog opens, so OK always makes a type.

#include "kscore/model/IFixtureClass.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TUpDown.h"

namespace NewFixtureId {
inline constexpr int Plain = 1022;
inline constexpr int Multi = 1023;
inline constexpr int Intelligent = 1024;
inline constexpr int Compartments = 103;
inline constexpr int Spin = 1025;
} // namespace NewFixtureId

class NewFixtureDialog final : public TDialog
{
public:
    static constexpr int kMaxCompartments = 10;

    NewFixtureDialog(TWindow *parent, DWORD &compartments, DWORD &intelligent, TModule *module = nullptr);

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    DWORD &mCompartments;
    DWORD &mIntelligent;
    TRadioButton *mPlain;
    TRadioButton *mMulti;
    TRadioButton *mIntelligentLight;
    TUpDown *mSpin;
};

// IDOK with a new type of the chosen kind in type (one reference), IDCANCEL with type untouched.
int RunNewFixtureDialog(TWindow *parent, TModule *module, COMPtr<IFixtureClass> &type);
