#pragma once
// The texts the recording dialogs tell the operator with.

inline constexpr const char *kMessageCaption = "Kestrane";
inline constexpr const char *kInvalidCueNumberMessage =
    "The cue number entered is not valid, examples of valid cue numbers are Q1, q1, 1.2, LX3.5";
