#pragma once
// "Setup Reference Points": three reference distances in metres (0 to 100, in steps of 0.001), which the
// mover calibration keeps while its dialog is open. OK writes the three values back into the record;
// Cancel leaves it as it was.

#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "platform/owl/TDialog.h"

#include <array>

class ADJEdit;

namespace SetupReferenceId {
inline constexpr int First = 103;
inline constexpr int Second = 106;
inline constexpr int Third = 1107;
inline constexpr int Picture = 1108;
} // namespace SetupReferenceId

class SetupReference : public TDialog
{
public:
    SetupReference(TWindow *parent, std::array<double, 3> &record, TModule *module = nullptr);
    ~SetupReference() override;

    void CmOk() override;

private:
    std::array<double, 3> &mRecord;
    std::array<ADJ::Double, 3> mValues;
    std::array<ADJEdit *, 3> mEdits;
};
