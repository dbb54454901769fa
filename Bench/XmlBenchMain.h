// The main of the XML benchmarks: the factory pool and the XML engine around the run.
#pragma once

#include <benchmark/benchmark.h>

#include "FactoryBase.h"
#include "XMLDataWrapper.h"

inline int RunWithXmlEngine(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
    return 0;
}
