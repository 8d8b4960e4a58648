// Every start-up record of the core, in one file so that the order in which they are built (and, reversed,
// registered) is the order written here and not the linker's.

#include "kscore/module/StartupRecords.h"
#include "kscore/dialogs/FixtureEditors.h"
#include "kscore/dialogs/ObjectsDialog.h"
#include "kscore/dialogs/ShowDialogs.h"

#include "kscore/document/GlobalSettingsDocumentClass.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/objects/KSColour.h"
#include "kscore/document/objects/Position.h"
#include "kscore/document/objects/ToDoItem.h"
#include "kscore/engine/Button.h"
#include "kscore/engine/ButtonPage.h"
#include "kscore/engine/LightingObjectClass.h"
#include "kscore/engine/SubMasterPage.h"
#include "kscore/model/CheckedRecordClass.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "kscore/module/ShowClassWindows.h"
#include "kscore/module/ShowViewClasses.h"
#include "kscore/plan/model/PlanItemClasses.h"
#include "zaf/client/ClassObjectBase.h"

namespace {

// The class objects handed to the factory as their persistent-class face.
template <class ClassObject> IUnknown *persistFace(ClassObject *made)
{
    return static_cast<IPersistClassObject *>(made);
}

StartupRecord sMainDesignViewClass(&CreateMainDesignViewClass);
StartupRecord sTabbedViewClass(&CreateTabbedViewClass);
// The fixture library's document type: the show document class opens the library through it.
StartupRecord sGlobalSettingsDocumentClass([] {
    return static_cast<IUnknown *>(
        static_cast<ICustomDocClass2 *>(new (std::nothrow) GlobalSettingsDocumentClass()));
});
// Named colours wherever a colour library is kept; positions with the engine's part of a show, and in
// the positions' category, so Setup|Positions adds them.
StartupRecord sColourClass([] {
    return persistFace(new (std::nothrow) CheckedRecordClass<KSColour>(KSColour::KSColourClassId()));
});
StartupRecord sPositionClass([] {
    return persistFace(new (std::nothrow)
                           CheckedRecordClass<Position>(Position::PositionClassId(), &Position::kCategory));
});
// The shows open the program's windows and record through its Record dialogs.
StartupRecord sShowDocumentClass([] {
    KestraneDocumentClass *showClass = KestraneDocumentClass::Create(ShowClassWindows());
    if (showClass)
    {
        showClass->SetWindowOpeners(ShowWindowOpeners());
        showClass->SetDialogOpeners(MakeShowDialogOpeners());
        InstallFixtureEditors();
        InstallPositionNamePrompt();
    }
    return static_cast<IUnknown *>(static_cast<ICustomDocClass2 *>(showClass));
});
// A show's stream that holds a scene cue makes it through this class, and the record commands ask it for
// new cues.
StartupRecord sSceneCueClass([] { return persistFace(new (std::nothrow) SceneCueClass); });
StartupRecord sToDoItemClass([] {
    return persistFace(new (std::nothrow) ZAFPersistClass<ToDoItem>(ToDoItem::ToDoItemClassId()));
});
// The plan's drawings (a symbol file's symbol, the show's plan) and its items, read back wherever a
// drawing stores them.
StartupRecord sDrawingClass(&MakeDrawingItemClass<CDrawing>);
StartupRecord sLayeredDrawingClass(&MakeDrawingItemClass<CLayeredDrawing>);
StartupRecord sLineClass(&MakeDrawingItemClass<Line>);
StartupRecord sEllipseClass(&MakeDrawingItemClass<EllipseX>);
StartupRecord sRectangleClass(&MakeDrawingItemClass<RectangleItem>);
StartupRecord sCircleClass(&MakeDrawingItemClass<Circle>);
StartupRecord sArcClass(&MakeDrawingItemClass<ArcItem>);
StartupRecord sPipeClass(&MakeDrawingItemClass<ParallelLine>);
StartupRecord sTextClass(&MakeDrawingItemClass<TextItem>);
StartupRecord sPolyLineClass(&MakeDrawingItemClass<PolyLine>);
StartupRecord sCurvedPipeClass(&MakeDrawingItemClass<ParallelArc>);
// A damaged plot group, button, page or location record gives no object rather than a half-read one.
StartupRecord sPlotGroupClass([] {
    return persistFace(new (std::nothrow) CheckedRecordClass<PlotGroup>(PlotGroupClassId()));
});
StartupRecord sProfileClass([] {
    return persistFace(new (std::nothrow) ZAFPersistClass<Profile>(ProfileClassId()));
});
// Scenes are read back wherever a show stores them as objects (a step's look, a cue's scene).
StartupRecord sSceneClass([] { return persistFace(LightingObjectClass::MakeSceneClass()); });
StartupRecord sButtonClass([] {
    return persistFace(new (std::nothrow) CheckedRecordClass<Button>(Button::ButtonClassId()));
});
StartupRecord sButtonPageClass([] {
    return persistFace(new (std::nothrow) CheckedRecordClass<ButtonPage>(ButtonPage::ButtonPageClassId()));
});
StartupRecord sSubMasterPageClass([] {
    return persistFace(new (std::nothrow)
                           CheckedRecordClass<SubMasterPage>(SubMasterPage::SubMasterPageClassId()));
});
StartupRecord sLocationClass([] {
    return persistFace(new (std::nothrow) CheckedRecordClass<Location>(LocationClassId()));
});

// Grouped items, read back inside any drawing that holds a group.
StartupRecord sGroupClass(&MakeDrawingItemClass<GroupItem>);
StartupRecord sSequenceViewClass(&CreateSequenceViewClass);
// The fixtures' symbols on a show's plan.
StartupRecord sLightDrawingItemClass(&MakeLightDrawingItemClass);

} // namespace

const ZAFClassObject *FirstStartupRecord()
{
    return &sMainDesignViewClass;
}
