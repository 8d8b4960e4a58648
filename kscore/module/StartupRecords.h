#pragma once
// The core's start-up list: the registration records of the class objects that the module entry registers
// before anything else, built by the static initialisers of one file in one fixed order. Each record is
// pushed at the head of the module's list, so the entry's walk registers them newest first: the last
// record below first, the first last.
//
// The order, first built first (the records of classes this tree does not have yet are left out, each in
// its place): the main design view's class (KS 30) and the tabbed view's (KS 31), the fixture-library
// document class, colour presets, rigging positions, the show document class, the scene cue class, to-do
// items (KS 34), the drawing and its items, plot groups (KS 22), dimmer profiles (KS 26), scenes
// (lighting 0), buttons (KS 23), button pages (KS 24), submaster pages (lighting 6), locations (KS 28),
// grouped drawing items, the sequence view's class (KS 14) and the plan's fixture symbols.
//
// A class of another folder joins the list with one line in StartupRecords.cpp, in its place of the order.

#include "zaf/client/ZAFClassObject.h"

// A start-up record whose class object is made by a function; the function may answer null.
class StartupRecord final : public ZAFClassObject
{
public:
    using Make = IUnknown *(*)();
    explicit StartupRecord(Make make) : mMake(make) {}
    ~StartupRecord() override = default;
    IUnknown *CreateClassObject() override { return mMake(); }

private:
    Make mMake;
};

// The first record the core builds (the bottom of the module's list).
const ZAFClassObject *FirstStartupRecord();
