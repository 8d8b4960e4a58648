#pragma once
// The ids of the show's commands and messages, shared by the show document's event table, its document
// class's own commands, the menu tree and the macro command set.
//
// A command id is (category << 16) | n: the category is the one the framework's dynamic-id factory gives
// the show commands' GUID, asked once and kept until the module forgets its framework services; n is the
// command number below. A message id is a fixed 0x8011xxxx value. Ids are asked for on the GUI thread.

#include "platform/Guid.h"
#include "platform/Types.h"

// The GUID whose id category numbers the show's commands.
inline constexpr GUID kKestraneDocumentCommandFamily = MakeGuid("{ff249db2-caf1-11d2-b81c-008048c36fe8}");

// The command numbers n. Number 9 is not used.
namespace ShowCommand {
enum Number : WORD
{
    ImportVardelle = 0,
    ImportFixtures = 1,
    ImportStrandFixtures = 2,
    // Handled by the document class.
    ImportSymbols = 3,
    TransferToVardelle = 4,
    ExportFixtureLibrary = 5,
    ExportFixtureLibraryToCloud = 6,
    ExportRadarAvivezFixtureLibrary = 7,
    ShowProperties = 8,
    RenumberCues = 10,
    // Handled by the document class.
    FixtureLibrary = 11,
    // Handled by the document class.
    FixturePallette = 12,
    // Reserved numbers without a menu item; their handlers do nothing.
    Reserved13 = 13,
    Reserved14 = 14,
    Reserved15 = 15,
    Positions = 16,
    Modulators = 17,
    Profiles = 18,
    EventSources = 19,
    SetupMovers = 20,
    Preferences = 21,
    Patch = 22,
    OrganizeChannels = 23,
    Interfaces = 24,
    Network = 25,
    Go = 26,
    Hold = 27,
    Back = 28,
    Unload = 29,
    Record = 30,
    ReRecord = 31,
    RecordCopyCue = 32,
    LoadCue = 33,
    GotoCue = 34,
    LoadSubpage = 35,
    NewPlotGroup = 36,
    SelectNonZero = 37,
    UnselectAll = 38,
    HomeMovers = 39,
    Blackout = 40,
    LoadNextCue = 41,
    LoadPreviousCue = 42,
    LoadFirstCue = 43,
    LoadLastCue = 44,
    CutNextCue = 45,
    CutPreviousCue = 46,
    ChannelTest = 47,
    MakeLive = 48,
    RunShow = 49,
    CommandWindow = 50,
    Palletes = 51,
    // Handled by the document class.
    About = 52,
    // Handled by the document class.
    Contact = 53,
    Variables = 54,
    ToDoItem = 55,
};
inline constexpr WORD kCount = 56;
} // namespace ShowCommand

// The messages the show document handles, and those it posts for its lighting engine.
namespace ShowMessage {
enum Id : DWORD
{
    // Posted for the engine: {text name, uint32 include levels (1 or 0)}.
    CreatePlotGroup = 0x80110000,
    // Posted for the engine: {text name}.
    CreateSubmasterPage = 0x80110001,
    Go = 0x80110003,
    Hold = 0x80110004,
    Back = 0x80110005,
    // Posted for the engine, no parameters.
    UnselectAll = 0x80110007,
    SelectNonZero = 0x80110008,
    AdjustRelative = 0x8011000D,
    NewSubmasterPage = 0x8011001B,
    NewPlotGroup = 0x8011001C,
    // {text page, uint32 submaster index from 0, text entry name}.
    RecordSubmasterEntry = 0x8011001D,
    // {text page, uint32 submaster index from 0}.
    RecordSubmaster = 0x8011001E,
    NewButtonPage = 0x8011001F,
    // Posted for the engine: {text name}.
    CreateButtonPage = 0x80110020,
    // Posted for the engine, no parameters.
    HomeMovers = 0x80110023,
    Blackout = 0x80110024,
    LoadNext = 0x80110025,
    LoadPrevious = 0x80110026,
    LoadFirst = 0x80110027,
    LoadLast = 0x80110028,
    CutNext = 0x80110029,
    CutPrevious = 0x8011002A,
    UnloadCue = 0x8011002B,
    // {text command line}.
    ExecuteCommand = 0x8011002F,
    SetSelectedChannelsProfile = 0x80110033,
    CreateSimpleChase = 0x8011003A,
    // {text server name, text command}.
    SendServerCommand = 0x8011003C,
};
} // namespace ShowMessage

// The type words of the records the show posts: one 4-bit type code a field, the first field lowest.
namespace ShowRecordType {
inline constexpr DWORD kNone = 0;
inline constexpr DWORD kText = 0x7;
inline constexpr DWORD kTextUInt = 0x17;
inline constexpr DWORD kTextUIntText = 0x717;
inline constexpr DWORD kTextText = 0x77;
} // namespace ShowRecordType

// The category of the show commands; 0 while no framework answers (asked again on the next call).
WORD GetKestraneDocumentCommandCategory();
// (category << 16) | n.
DWORD GetKestraneDocumentCommandId(WORD n);
// An id getter of command n, for event tables and command lists.
template <WORD N> DWORD *KestraneDocumentCommandId(DWORD *id)
{
    *id = GetKestraneDocumentCommandId(N);
    return id;
}
// An id getter of a fixed message id, for event tables.
template <ShowMessage::Id Id> DWORD *KestraneDocumentMessageId(DWORD *id)
{
    *id = Id;
    return id;
}

// Kestrane id 0 (the show file type and the fixture type class) and Kestrane id 1 (the text file type):
// (the lighting core's id category << 16) | index.
DWORD GetKestraneId0();
DWORD GetKestraneId1();
