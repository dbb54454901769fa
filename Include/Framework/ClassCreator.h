// Creators that make a new object of a class chosen by the caller, handed to code that
// only knows the base: the configuration tracker makes a document of the caller's class
// on the first request for it.
//
// A creator has no state. Whoever is handed one deletes it.
#pragma once

template <class Base>
class ClassCreatorBase
{
public:
    virtual ~ClassCreatorBase() {}

    // A new object, owned by the caller; null when none can be made.
    virtual Base* CreateNewClass() = 0;
};

// Makes a T built with bBuildFromScratch false: an empty document to be loaded.
template <class Base, class T>
class ClassCreator : public ClassCreatorBase<Base>
{
public:
    Base* CreateNewClass() override { return new T(false); }
};
