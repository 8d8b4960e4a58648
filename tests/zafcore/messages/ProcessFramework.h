#pragma once
// The one framework of a test process (defined with the message world): made, initialised and published
// under CLSID_ZAFFrameWork on first use, with the class objects of messages, message lists, macros and
// the test key registered. Every world of the framework tests builds on it, so the client library's
// services are the same for every test, in any order. It is never torn down.

#include "zaf/interfaces/IObjectFactory.h"

class ZAFFrameWork;

ZAFFrameWork &ProcessFramework();
// Cleans the process's framework up and initialises it again with the world's classes, as a program
// finds it before any module registered its own: for the tests of a module's registration, which would
// otherwise find what an earlier test registered.
void FreshProcessFramework();
// Its object factory.
IObjectFactory *TestFramework();
