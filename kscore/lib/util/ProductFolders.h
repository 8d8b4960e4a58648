#pragma once
// The program's file places: files beside the program, the special folders, and the
// product's data folders: the common application-data folder followed by "/Kestrane", with
// "Images" (fixture pictures) and "LX Symbols" (plan symbols) below it. On Linux the
// application-data folder is the XDG data folder ($XDG_DATA_HOME, else ~/.local/share).
//
// The folder lookups report failure: when a folder cannot be had (no data folder, or it cannot be
// created) they answer false or an empty text instead of a path that would name a folder at the
// root of the file system. Every missing folder is created, sub-folders included.

#include "platform/Files.h" // FileExists (path): true for files and folders alike
#include "platform/OrxString.h"

#include <string>

// The kinds of GetSpecialFolderPath.
constexpr int kCommonAppDataFolder = 0;
constexpr int kLocalAppDataFolder = 1;

// The program's folder joined with the name and the extension ("SplashScreen", "bmp" gives
// <program folder>/SplashScreen.bmp); the dot is put in unless the extension has one or is empty.
std::string GetModuleDirFilePath(const std::string &name, const std::string &extension);

// The folder of the kind (created when missing) into out, without a trailing '/'. False (out
// unchanged) for another kind or when the folder cannot be had.
bool GetSpecialFolderPath(int kind, std::string &out);

// Creates one folder level; false when it was not created (also when it exists already).
bool CreateDirectoryPath(const std::string &path);

// Creates whichever of the product folder, "Images" and "LX Symbols" is missing; true when all
// three exist afterwards.
bool EnsureProductFolders();

// The product folders with a trailing '/', made when missing; empty when they cannot be had. The product
// folder itself holds the user's files that are no settings (the fixture library).
ORX::String GetProductFolder();
ORX::String GetImagesFolder();
ORX::String GetSymbolsFolder();
