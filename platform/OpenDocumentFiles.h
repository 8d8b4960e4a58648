#pragma once
// The files the program's open documents keep. No write of the program but a document's own save replaces
// such a file, under whatever spelling or link names it: the document is the user's work in use, and
// anything else written over its file (an export, a printout into a file, a symbol, a backup copy) would
// leave the document unable to open again and lose it when it closes unchanged. Each write a user names a
// file for asks here before it writes, and is refused with the words Save As uses.
//
// The program's document manager answers the question: the host sets it when it makes the manager and
// takes it away before the manager goes. Until one is set no file is an open document's.

#include <functional>
#include <string>

// Whether the file at the path (its bytes as given) is the file of an open document.
using OpenDocumentFileQuestion = std::function<bool(const std::string &path)>;

// The question every write asks from now on; an empty one takes it away. GUI thread.
void SetOpenDocumentFileQuestion(OpenDocumentFileQuestion question);
// The answer of the question set, false while none is.
bool IsOpenDocumentFile(const std::string &path);

// What a write refused for that reason tells the user, on the line after the file's path.
inline constexpr char kOpenDocumentFileRefusal[] =
    "Error, unable to save document, this file is already open";
