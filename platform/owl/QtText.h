#pragma once
// Text between the framework's strings and Qt's, for the window layer's own sources: code above the
// layer never sees a QString.

#include "platform/OrxString.h"

#include <QString>

namespace owl_detail {

inline QString toQString(const ORX::String &text)
{
    return QString::fromStdU16String(text.u16());
}

inline ORX::String fromQString(const QString &text)
{
    return ORX::String(text.toStdU16String());
}

} // namespace owl_detail
