#pragma once
// "Edit Light": the fixture-type editor, a property sheet of three pages over a copy of the type. The
// pages change the copy as the user works (weight and angles through their adjusters, the beam type and a
// chosen or saved symbol at once, the rest when the page is applied); OK applies every page and writes
// the copy's fields into the type, Cancel drops the copy, so a cancelled sheet leaves the type as it was.
// A symbol saved in the symbol editor is written into the symbols folder at once, under a bare file name.

#include "kscore/dialogs/StringEdit.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/NumericEdit.h"
#include "kscore/model/FixtureClass.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TPropertySheet.h"

class PictureControl;
class SymbolPreview;

namespace FixtureTypeId {
// Details.
inline constexpr int Name = 100;
inline constexpr int Category = 1004;
inline constexpr int Manufacturer = 104;
inline constexpr int Power = 106;
inline constexpr int Weight = 103;
inline constexpr int BarnDoors = 203;
inline constexpr int GoboHolder = 204;
inline constexpr int GelFrameHolder = 205;
inline constexpr int GelX = 200;
inline constexpr int GelY = 201;
inline constexpr int BeamType = 1205;
inline constexpr int Beam1 = 1206;
inline constexpr int Field1 = 1207;
inline constexpr int Beam2 = 1208;
inline constexpr int Field2 = 1209;
inline constexpr int Row1Label = 1214;
inline constexpr int Row2Label = 1215;
// Image.
inline constexpr int Preview = 101;
inline constexpr int EditSymbol = 102;
inline constexpr int SymbolName = 103;
inline constexpr int ImportDxf = 1118;
inline constexpr int ChooseSymbol = 1222;
// Picture.
inline constexpr int PicturePlace = 1184;
inline constexpr int ImageName = 103;
inline constexpr int ChooseImage = 102;
} // namespace FixtureTypeId

// Writes the fields the editor edits from the edited copy into the type.
void WriteEditedType(FixtureClass &type, FixtureClass &edited);

class FixtureDetailsPage final : public TPropertyPage
{
public:
    static constexpr int kMaxGelSize = 2000;

    FixtureDetailsPage(TPropertySheet *sheet, FixtureClass &type, IContainer *library, TModule *module);

    int Apply() override;
    void CmBeamType();

protected:
    void SetupWindow() override;

private:
    void layOutBeam();
    // Whether the beam kind chosen shows the second row of angles.
    bool showsSecondRow() const;
    // A name with a visible character and every number field within its range; else the first fault told,
    // the page shown and the field given the focus, and false.
    bool checkRanges();
    void refuse(TEdit &field);

    FixtureClass &mType;
    COMPtr<IContainer> mLibrary;
    StringEdit *mName;
    TComboBox *mCategory;
    StringEdit *mManufacturer;
    StringEdit *mPower;
    ADJEdit *mWeight;
    IntEdit *mGelX;
    IntEdit *mGelY;
    TComboBox *mBeamType;
    ADJEdit *mBeam1;
    ADJEdit *mField1;
    ADJEdit *mBeam2;
    ADJEdit *mField2;

    DECLARE_RESPONSE_TABLE(FixtureDetailsPage);
};

class FixtureDrawingPage final : public TPropertyPage
{
public:
    static constexpr const char *kNotUnique = "A new unique file name must be specified for the new symbol";
    static constexpr const char *kWrongFolder = "Symbol files must be created in the symbol file directory";
    static constexpr const char *kNotBare = "A symbol file name must be a plain file name";

    FixtureDrawingPage(TPropertySheet *sheet, FixtureClass &type, TModule *module);

    int Apply() override;
    void CmEditSymbol();
    void CmChooseSymbol();
    const ORX::String &GetName() const { return mName; }
    SymbolPreview &GetPreview() { return *mPreview; }

protected:
    void SetupWindow() override;

private:
    // Asks for the name of a new symbol file in the symbols folder; false when the user gave up.
    bool askNewName(ORX::String &name);
    void showName();

    FixtureClass &mType;
    TModule *mModule;
    ORX::String mName;
    SymbolPreview *mPreview;

    DECLARE_RESPONSE_TABLE(FixtureDrawingPage);
};

class FixturePicturePage final : public TPropertyPage
{
public:
    FixturePicturePage(TPropertySheet *sheet, FixtureClass &type, TModule *module);

    int Apply() override;
    void CmChoosePicture();
    const ORX::String &GetName() const { return mName; }
    const PictureControl &GetPictureControl() const { return *mPicture; }

protected:
    void SetupWindow() override;

private:
    FixtureClass &mType;
    ORX::String mName;
    PictureControl *mPicture;

    DECLARE_RESPONSE_TABLE(FixturePicturePage);
};

// The sheet over the type (a FixtureClass; other types are not edited) with the library's types for the
// category list (none: only the type's own category).
void RunEditFixtureTypeSheet(TWindow *parent, IFixtureClass *type, IContainer *library,
                             TModule *module = nullptr);
