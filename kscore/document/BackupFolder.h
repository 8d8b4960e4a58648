#pragma once
// The folder a user's shows are backed up into: a per-user setting, the text value "BackupFolder" under
// HKCU "SOFTWARE\Kestrane", and by default "Kestrane/Backups/" in the user's data folder. A show carries
// backup folders of its own in its settings, but a folder that came in a show file is never written into
// on that show's word: only the user's setting (or the user's own choice on the Backup page, which becomes
// the setting) says where backups go.

#include "platform/OrxString.h"

namespace BackupFolder {
// The folder with a trailing '/': the stored setting, else the default; empty when the user's data
// folder is unknown.
ORX::String Read();
// "Kestrane/Backups/" in the user's data folder; empty when that folder is unknown.
ORX::String Default();
// Stores the folder as the user's setting (a trailing '/' added); false when the registry refused. An
// empty folder removes the setting, so the default holds again.
bool Store(const ORX::String &folder);
} // namespace BackupFolder
