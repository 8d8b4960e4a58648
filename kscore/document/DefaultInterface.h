#pragma once
// The user's default DMX interface: the spec string stored under HKCU "SOFTWARE\Kestrane" as the text
// value "DefInterface". Shows start with its driver as their first output; on a machine where it was never
// chosen the user is asked once, and asked again at the next start after a cancel.

#include "kscore/devices/InterfaceChoice.h"

#include <optional>

namespace DefaultInterface {
// The stored spec string; nothing when the value is missing, not text, or longer than 255 characters.
std::optional<ORX::String> Read();
// Stores the record's spec string; false when the registry refused.
bool Store(const DMXInterfaceSpec &record);
// The stored spec string; when there is none, the user chooses one, which is stored and read back.
// Empty when there is none and the user cancelled.
ORX::String ReadOrAsk(IInterfaceChooser *chooser, const DMXDriverRegistry &registry);
} // namespace DefaultInterface
