#include "kscore/views/FixtureViewClass.h"

FixtureViewClass::FixtureViewClass(const ViewClassInfo &info)
    : ZAFOwlDocViewClass(info),
      // The class answers the handler's face through its framework part, which hands each command to the
      // current Fixtures view; as the context, the commands are offered while a Fixtures view is current.
      mCommands(&FixturesView::kCategory, static_cast<IViewClass *>(this), static_cast<IViewClass *>(this))
{
    FixturesView::AddCommands(mCommands);
}
