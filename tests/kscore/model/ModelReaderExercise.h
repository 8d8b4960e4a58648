#pragma once
// The model's readers run on any bytes, for the fuzz targets and for the tests that replay their
// findings and hand-made bad inputs: a fixture type's binary form, a text library, a scene-data block's
// raw form. Each exercise also writes back what it read and reads that again. Nothing here depends on a
// test framework.

#include "platform/com/COMPtr.h"
#include "tests/zafcore/messages/MessageWorld.h"
#include "zaf/client/BinInStreamReader.h"

#include <functional>
#include <string>

// A reader over a complete stream's bytes (read from a temporary file) whose object map knows the object
// under the key, as a show's streams know its channel map.
class MappedInput
{
public:
    MappedInput(const Bytes &bytes, DWORD key, IUnknown *object);
    ~MappedInput();
    MappedInput(const MappedInput &) = delete;
    MappedInput &operator=(const MappedInput &) = delete;

private:
    // The framework is made before the reader asks it for an object map.
    bool mFramework = TestFramework() != nullptr;

public:
    BinInStreamReader reader;
    bool opened = false;

private:
    std::string mPath;
};

// Registers the persistent test drawing (the plan symbol that old fixture-type forms embed) with the test
// framework, and the core's class objects (fixture types, compartments, fixtures, profiles, locations,
// plot groups) through the core's entry, once.
void RegisterModelTestClasses();
// The test drawing's class id and stored form: u32 version 1, u32 value.
inline constexpr ClassId kTestDrawingClass = 0x8F000010;

struct ModelReadOutcome
{
    HRESULT read = S_OK;
    // Whether what was read was written and read back to the same form.
    bool roundTripped = false;
};

// The bytes are the data of a stream (after its header): a fixture type read from them.
ModelReadOutcome ExerciseFixtureBinary(const Bytes &data);
// The bytes are a text library: its blocks read and made into fixture types.
ModelReadOutcome ExerciseFixtureText(const std::string &text);
// The bytes are the data of a stream: a scene-data block's raw form on a two-channel map.
ModelReadOutcome ExerciseSceneRaw(const Bytes &data);
// The bytes are the data of a stream: a dimmer profile's record.
ModelReadOutcome ExerciseProfile(const Bytes &data);
// The bytes are a complete stream (header, data, tables) holding a channel map's record whose
// compartments are the test compartments (FakeCompartment.h). Read back means: laid out, written, read
// and laid out again, the same dump text and the same record.
ModelReadOutcome ExerciseChannelMap(const Bytes &stream);
// The bytes are the data of a stream: a fixture compartment's record. Read back means: written, read
// again and written to the same bytes.
ModelReadOutcome ExerciseCompartment(const Bytes &data);
// The bytes are a complete stream holding a fixture's record and its compartments. Read back means:
// written, read again and written to the same complete stream.
ModelReadOutcome ExerciseFixture(const Bytes &stream);
// The first byte picks the reader (its value modulo 3): an attribute selection on a small map, the
// "SelAttr" stream of selected values into a block of that map, or an attribute level list; the rest is
// the data of a stream it reads. Read back means: written, read again and the same again.
ModelReadOutcome ExerciseSelection(const Bytes &data);
// The bytes are the data of a stream: a location's record. Read back means: written, read again and
// written to the same bytes.
ModelReadOutcome ExerciseLocation(const Bytes &data);
// The bytes are the data of a stream: a plot group's record, read with a small channel map registered
// as the show's (for the older forms). Read back as for locations.
ModelReadOutcome ExercisePlotGroup(const Bytes &data);
// A complete stream that write filled; empty when it does not fit in a megabyte.
Bytes WrittenCompleteStream(const std::function<void(IBinOutStream *)> &write);
