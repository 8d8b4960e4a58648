/*
 * Makes the class objects from which the framework creates the core's views. A table gives each
 * entry view its name, id, document class and flags, and a switch over row numbers pairs each row
 * with the C++ window type behind it. RegisterEntryViewClasses walks the table from the first row
 * and hands each new object to the object factory. Three more classes stand outside the table and
 * are made by functions of their own, which the start-up records call.
 */
#include "kscore/module/ShowViewClasses.h"

#include "kscore/explorer/windows/ExplorerView.h"
#include "kscore/module/PendingViewWindow.h"
#include "kscore/plan/LightingPlanViewClass.h"
#include "kscore/views/DMXInView.h"
#include "kscore/views/DMXOutView.h"
#include "kscore/views/DesignView.h"
#include "kscore/views/DimmerView.h"
#include "kscore/views/FixtureViewClass.h"
#include "kscore/views/FixtureViews.h"
#include "kscore/views/LightLibraryView.h"
#include "kscore/views/PositionMoverView.h"
#include "kscore/views/PreviewView.h"
#include "kscore/views/SceneViewWindow.h"
#include "kscore/views/SequenceView.h"
#include "kscore/views/TabbedViews.h"

#include <array>
#include <new>

namespace {
using PendingView = ZAFOwlDocView<PendingViewWindow>;

// The position of a row matters twice: it is the order of registration and the index
// CreateEntryViewClass switches on. Inserting or moving a row means correcting the row constants
// below, or a name gets another view's window with no error from the compiler. The row is not the
// id: Patch is row 8, counted from 0, and has id 18.
constexpr std::array<ViewClassInfo, 12> kEntryViewClasses = {{
    {"Explorer", 9, &kExplorerDocumentClassId, 0x11},
    {"Fixture Library", 32, &kShowDocumentClassId, 0x10},
    {"Preview", 12, &kShowDocumentClassId, 0xD0000},
    {"Design View", 17, &kShowDocumentClassId, 0xC0010},
    {"Dimmer View", 21, &kShowDocumentClassId, 0x10},
    {"DMX In", 19, &kShowDocumentClassId, 0x10},
    {"DMX Out", 20, &kShowDocumentClassId, 0x10},
    {"Fixtures", 10, &kShowDocumentClassId, 0xC0010},
    {"Patch", 18, &kShowDocumentClassId, 0xE0010},
    {"Mover Control", 36, &kShowDocumentClassId, 0x10},
    {"Scene View", 13, &kShowDocumentClassId, 0},
    {"Lighting Plan", 15, &kShowDocumentClassId, 0xD0010},
}};
// The explorer's view shows the tree of its show; the scene view one scene, step or scene cue at a time.
constexpr std::size_t kExplorerViewRow = 0;
constexpr std::size_t kSceneViewRow = 10;
// The design view: the playback panel above the live mimic.
constexpr std::size_t kDesignViewRow = 3;
constexpr std::size_t kPreviewRow = 2;
constexpr std::size_t kDMXInRow = 5;
constexpr std::size_t kDMXOutRow = 6;
constexpr std::size_t kLibraryRow = 1;
constexpr std::size_t kDimmerRow = 4;
constexpr std::size_t kMoverRow = 9;
constexpr std::size_t kFixturesRow = 7;
constexpr std::size_t kPatchRow = 8;
constexpr std::size_t kLightingPlanRow = 11;

// These three are kept out of the table so that RegisterEntryViewClasses does not register them as
// well: each has its own start-up record.
constexpr ViewClassInfo kMainDesignView{"Kestrane Design View", 30, &kShowDocumentClassId, 0x7};
constexpr ViewClassInfo kTabbedView{"Tabbed View", 31, &kShowDocumentClassId, 0xA};
constexpr ViewClassInfo kSequenceView{"Sequence View", 14, &kShowDocumentClassId, 0};

// Answers null when memory runs out, as nothrow gives null and the casts keep it. The step through
// IViewClass fixes which of the object's faces is returned as IUnknown.
template <class V> IUnknown *make(const ViewClassInfo &info)
{
    return static_cast<IViewClass *>(new (std::nothrow) ZAFOwlDocViewClass<V>(info));
}
} // namespace

// The span refers to the constant table itself, so it stays valid for as long as the program runs.
std::span<const ViewClassInfo> EntryViewClasses()
{
    return kEntryViewClasses;
}

IUnknown *CreateEntryViewClass(std::size_t index)
{
    // Valid rows are 0 to 11, so 12 already answers null. A failed allocation answers null too,
    // and a caller cannot tell the two apart.
    if (index >= kEntryViewClasses.size())
        return nullptr;
    switch (index)
    {
    case kExplorerViewRow:
        return make<ZAFOwlDocView<ExplorerView>>(kEntryViewClasses[index]);
    case kSceneViewRow:
        return make<ObjectView<SceneViewWindow>>(kEntryViewClasses[index]);
    case kDesignViewRow:
        return make<PropertiesView<DesignView>>(kEntryViewClasses[index]);
    case kPreviewRow:
        return make<ZAFOwlDocView<PreviewView>>(kEntryViewClasses[index]);
    case kDMXInRow:
        return make<ZAFOwlDocView<DMXInView>>(kEntryViewClasses[index]);
    case kDMXOutRow:
        return make<ZAFOwlDocView<DMXOutView>>(kEntryViewClasses[index]);
    case kLibraryRow:
        return make<ZAFOwlDocView<LightLibraryView>>(kEntryViewClasses[index]);
    case kDimmerRow:
        return make<ZAFOwlDocView<DimmerView>>(kEntryViewClasses[index]);
    case kMoverRow:
        return make<ZAFOwlDocView<PositionMoverView>>(kEntryViewClasses[index]);
    case kFixturesRow:
        // The Fixtures view's class carries the view's own menu besides.
        return static_cast<IViewClass *>(new (std::nothrow) FixtureViewClass(kEntryViewClasses[index]));
    case kPatchRow:
        return make<ZAFOwlDocView<PatchView>>(kEntryViewClasses[index]);
    case kLightingPlanRow:
        // The plan's class carries the plan's command table besides.
        return static_cast<IViewClass *>(new (std::nothrow) LightingPlanViewClass(kEntryViewClasses[index]));
    default:
        // All twelve rows have a case above, so this is reached only by a row added to the table
        // without one; its view then opens the empty placeholder window.
        return make<PendingView>(kEntryViewClasses[index]);
    }
}

IUnknown *CreateMainDesignViewClass()
{
    return make<ZAFOwlDocView<KestraneMainView>>(kMainDesignView);
}

IUnknown *CreateTabbedViewClass()
{
    return make<ZAFOwlDocView<TabbedView>>(kTabbedView);
}

IUnknown *CreateSequenceViewClass()
{
    return make<ObjectView<SequenceView>>(kSequenceView);
}

void RegisterEntryViewClasses()
{
    IObjectFactory *factory = GetObjectFactory();
    // Without a factory nothing is registered, and the caller is not told.
    if (!factory)
        return;
    for (std::size_t i = 0; i < kEntryViewClasses.size(); ++i)
    {
        // The factory takes its own reference; a refused class goes again.
        COMPtr<IUnknown> viewClass(CreateEntryViewClass(i));
        factory->RegisterClassObject(viewClass.get());
    }
}
