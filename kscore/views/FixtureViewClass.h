#pragma once
// The class object by which the framework knows the Fixtures view: it makes the views, and it carries their
// own menu ("Fixtures" and its "Reports..."), which the framework offers while a Fixtures view is in the
// current context and hands, through the class's framework part, to the class's current view.

#include "kscore/views/FixtureViews.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/client/windows/ZAFOwlDocViewClass.h"

class FixtureViewClass final : public ZAFOwlDocViewClass<ZAFOwlDocView<FixturesView>>
{
public:
    explicit FixtureViewClass(const ViewClassInfo &info);

private:
    ~FixtureViewClass() override = default;

    ZAFCommandGroup mCommands;
};
