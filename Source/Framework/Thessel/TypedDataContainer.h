// The base of every generated data class. Deleting a container through a
// TypedDataContainer pointer destroys it completely.
#pragma once

class TypedDataContainer
{
public:
    // A container built from scratch holds valid data at once; one to be read from a
    // document is valid only after a successful load.
    explicit TypedDataContainer(bool bBuildFromScratch)
        : m_bBuildFromScratch(bBuildFromScratch), m_Valid(bBuildFromScratch)
    {
    }
    virtual ~TypedDataContainer() {}

    virtual bool Valid() { return m_Valid; }

    // A new deep copy of this container. The caller owns the result and deletes it.
    // Called by the thread that uses the container.
    virtual TypedDataContainer* Clone() = 0;

protected:
    bool m_bBuildFromScratch;
    bool m_Valid;
};
