// Feeds a stylesheet and an input document (the input split at its first NUL byte) to the
// XSLT transform support, which compiles the one, parses the other and transforms. Both
// come from files that other programs and the store's packages write.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DocMTransformInterface.h"
#include "FuzzInput.h"
#include "MemoryManager.h"

namespace
{

struct SupportDeleter
{
    void operator()(DocMTransformInterface* pSupport) const { delete pSupport; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::Engine();
    static zelkMemoryManager s_manager;
    const auto documents = FuzzInput::SplitAtNul(pData, nSize);

    zelkMemoryWorker worker(&s_manager, 1);
    HANDLE hHeap = nullptr;
    std::unique_ptr<DocMTransformInterface, SupportDeleter> pSupport(new (hHeap)
                                                                         DocMTransformInterface(hHeap, &worker));
    pSupport->SetStyleSheet(documents.first.c_str());
    pSupport->SetInputSource(documents.second.c_str());
    pSupport->SetParamList(std::vector<zelkString>{"Lane", "Mode"});
    pSupport->SetParameter(0, "7");
    pSupport->SetParameter(1, "Attended");
    zelkDOMDocumentType record;
    pSupport->TransforDOM(record);
    pSupport->ClearDOMDocument(record);
    return 0;
}
