// The XML engine of the fuzz targets that read XML: started once, on the first input, and
// left running for the life of the process.
#pragma once

#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

inline ThesselFactory* FuzzXmlFactory()
{
    static ThesselFactory* const s_pFactory = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        return ThesselFactory::GetThesselFactory();
    }();
    return s_pFactory;
}
