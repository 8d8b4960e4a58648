#pragma once
// The show the report tests print, made as the program makes one: two profiles (7500 g, 1000 W, gel frame
// 250_200, gel R26) on channels 1 and 2 and two Pars (5000 g, 575 W, no gel frame holder, gel L201) on 3
// and 4; "FOH" holds the first profile and the first Par, "Truss 2" the second profile, the second Par has
// no position. Cue 1 ("Opening") has the profiles at full, cue 2.5 everything at zero.

#include "kscore/document/objects/Position.h"
#include "kscore/model/FixtureClass.h"
#include "tests/kscore/document/ShowTestSupport.h"

class ReportShow : public ShowWorld
{
public:
    // Fills the show; false (with the test failed) when a part could not be made.
    bool Build();

    KestraneDocument *document = nullptr;
    COMPtr<IKestraneDocument> show;
    COMPtr<FixtureClass> profile{new FixtureClass(0, 1)};
    COMPtr<FixtureClass> par{new FixtureClass(0, 1)};
    COMPtr<Position> foh{new Position(ORX::String("FOH"))};
    COMPtr<Position> truss{new Position(ORX::String("Truss 2"))};
};
