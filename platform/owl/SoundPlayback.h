#pragma once
// Plays a wave file by name without waiting for it, as the system's play-sound service does with
// SND_ASYNC | SND_FILENAME: a new sound replaces the one playing. The file is read first; a file that
// is missing, unreadable or no RIFF wave file is refused before anything plays. Where the machine has
// no audio output the sound is simply not heard. GUI thread.

#include "platform/OrxString.h"

#include <string>

// True when the file was taken for playing; false (with the reason) when it was refused.
bool PlaySoundFile(const ORX::String &path, std::string *reason = nullptr);
// Stops the sound that plays, if any.
void StopSound();
