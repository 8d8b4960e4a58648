#pragma once
// The file open and save dialogs. The caller's data holds the flags (OFN_xxx), the filter text (pairs of
// a description and its patterns, every field ended by "|", the list by an empty field, as in
// "Shows (*.kss)|*.kss|All files (*.*)|*.*||"; a field's patterns are separated by ";"), the default
// extension, the file name, the initial folder and the 1-based index of the filter chosen (0 chooses the
// first). On OK the data gets the full path and the filter index.
//
// A dialog given no initial folder starts in the folder the last dialog's OK took its file from, else in the
// user's documents folder (QStandardPaths::DocumentsLocation; the home folder when there is none), never in
// the program's working folder.
//
// What the user typed is checked when OK is pressed, as the system's dialogs do (the Qt dialog hands over the
// name field's text as it stands, never a name its list chose while it was typed):
// - a name is taken in the dialog's folder unless it is absolute;
// - a name without extension, where the data has a default extension, gets the extension of the chosen
//   filter when that filter names one, else the default extension (given as "ext", ".ext" or "*.ext");
// - a folder's name opens that folder instead;
// - OFN_PATHMUSTEXIST and OFN_FILEMUSTEXIST refuse a missing folder or file with a message;
// - OFN_CREATEPROMPT asks before a missing file is opened, OFN_OVERWRITEPROMPT before an existing one is
//   replaced, through the message-box service; No keeps the dialog open.
// OFN_EXTENSIONDIFFERENT comes back set when the extension chosen differs from the default extension.
// An open dialog with OFN_ALLOWMULTISELECT takes several files of one folder: its file-name field then holds
// each name in double quotes ("a.dxf" "b.dxf"), every name is checked as above, and on OK the data's
// FileNames lists the full paths in order (FileName is the first).

#include "platform/owl/TCommonDialog.h"

#include <utility>
#include <vector>

class QString;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

class TOpenSaveDialog : public TCommonDialog
{
public:
    class TData
    {
    public:
        // The maximum path length is kept for callers that pass one; names of any length fit.
        explicit TData(DWORD flags = 0, const ORX::String &filter = {}, const ORX::String &customFilter = {},
                       const ORX::String &initialDir = {}, const ORX::String &defExt = {}, int maxPath = 0,
                       int filterIndex = 0, DWORD flagsEx = 0);

        // The filter's pairs of description and patterns, in order.
        std::vector<std::pair<ORX::String, ORX::String>> GetFilterPairs() const;

        DWORD Flags;
        // 0: the data carries no error of the dialog.
        DWORD Error = 0;
        ORX::String FileName;
        // Every path chosen, FileName first; one path unless several may be chosen.
        std::vector<ORX::String> FileNames;
        ORX::String Filter;
        ORX::String CustomFilter;
        int FilterIndex;
        ORX::String InitialDir;
        ORX::String DefExt;
        int MaxPath;
        DWORD FlagsEx;
    };

    TData &GetData() const { return mData; }
    bool IsSaveDialog() const { return mSave; }

    // What the dialog shows, as the user changes it: the text of the file-name field (the data's file
    // name at first), the chosen filter (1-based) and the folder shown.
    const ORX::String &GetFileNameText() const { return mFileNameText; }
    void SetFileNameText(const ORX::String &text) { mFileNameText = text; }
    int GetFilterIndex() const { return mFilterIndex; }
    // An index outside the filter's pairs chooses the first.
    void SetFilterIndex(int index);
    const ORX::String &GetFolder() const { return mFolder; }
    void SetFolder(const ORX::String &folder) { mFolder = folder; }

    // Where a dialog given no initial folder starts; ForgetLastFolder forgets the last dialog's folder, as a
    // new start of the program has none.
    static ORX::String StartingFolder();
    static void ForgetLastFolder();

protected:
    TOpenSaveDialog(TWindow *parent, TData &data, bool save, const ORX::String &title, TModule *module);

    int RunQtDialog(QWidget *parent) override;
    bool Accept() override;

private:
    // The extension a name without one gets, without its dot; empty for none.
    ORX::String ExtensionToAdd() const;
    // Whether the open dialog takes several files.
    bool TakesSeveral() const;
    // The full path of one typed name, checked as OK checks it (asking where needed); false when the name
    // is not taken. A lone name that is a folder opens it.
    bool Resolve(const QString &typed, bool alone, QString &path);
    int Ask(const ORX::String &text, UINT flags) const;

    TData &mData;
    bool mSave;
    ORX::String mFileNameText;
    int mFilterIndex = 1;
    ORX::String mFolder;
};

class TFileOpenDialog : public TOpenSaveDialog
{
public:
    // An empty title is "Open".
    TFileOpenDialog(TWindow *parent, TData &data, const ORX::String &title = {}, TModule *module = nullptr);
};

class TFileSaveDialog : public TOpenSaveDialog
{
public:
    // An empty title is "Save As".
    TFileSaveDialog(TWindow *parent, TData &data, const ORX::String &title = {}, TModule *module = nullptr);
};
