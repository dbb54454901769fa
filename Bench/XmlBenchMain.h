// The main of the XML benchmarks: the factory pool and the XML engine around the run; the
// ratios are printed at the end and a failed run ends the program non-zero (BenchRun.h).
#pragma once

#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "FactoryBase.h"
#include "XMLDataWrapper.h"

inline int RunWithXmlEngine(int argc, char** argv, const std::vector<BenchRun::Ratio>& vRatios = {})
{
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    const int nExit = BenchRun::RunAndReport(vRatios);
    benchmark::Shutdown();
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
    return nExit;
}
