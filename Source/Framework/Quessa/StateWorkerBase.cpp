/*
 * Runs a worker's functions by name through two tables, one for long results and one for texts.
 * Both invoke methods follow the same path: the table makes the call and fills the result, and a
 * miss leaves an error in that table, writes a warning and returns a neutral value.
 */
#include "StateWorkerBase.h"

#include "CaptureSupport.h"

namespace
{

// The table's own error text for a name it does not hold.
template <class Table>
zelkString NotFoundError(Table& table, LPCTSTR szFunction)
{
    // Stored with code -1 and read back from the table, so the warning and the table's last error
    // agree. A null name is shown as '' because %s needs a real string.
    zelkString strError;
    strError.Format("Method '%s' not found", szFunction != nullptr ? szFunction : "");
    table.SetLastError(-1, strError.c_str());
    return table.GetLastError();
}

} // namespace

StateWorkerBase::StateWorkerBase() : Torvik(false), m_StateClient(nullptr)
{
    GenerateClassName("StateWorkerBase");
}

// Delegates first, so the class name and the members are set before the client and the names are
// filled in.
StateWorkerBase::StateWorkerBase(StateProcessingClient* pClient, LPCTSTR szSubSystem, LPCTSTR szUniqueName)
    : StateWorkerBase()
{
    m_StateClient = pClient;
    SetSubSystemName(szSubSystem);
    SetUniqueName(szUniqueName);
}

StateWorkerBase::~StateWorkerBase() {}

long StateWorkerBase::InvokeMethod(LPCTSTR szFunction, ParameterList* pIn, bool bValidate)
{
    long nResult = 0;
    // The table's bool tells whether the call was made; the function's own value comes back in
    // nResult. A function may itself return 0, so a caller cannot tell that from a miss by the
    // result alone.
    if (m_WorkerFunctions.CallMethod(nResult, szFunction, pIn, bValidate))
        return nResult;
    const zelkString strError = NotFoundError(m_WorkerFunctions, szFunction);
    GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                    "Function Manager reported Error: %s", strError.c_str());
    return 0;
}

zelkString StateWorkerBase::InvokePreProcessorMethod(LPCTSTR szFunction, ParameterList* pIn, bool bValidate)
{
    zelkString strResult;
    if (m_PreProcessors.CallMethod(strResult, szFunction, pIn, bValidate))
        return strResult;
    const zelkString strError = NotFoundError(m_PreProcessors, szFunction);
    GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                    "Function Manager reported Error: %s", strError.c_str());
    return zelkString();
}

bool StateWorkerBase::MethodExists(LPCTSTR szFunction)
{
    // True does not say which table holds the name: for a pre-processor's name InvokeMethod still
    // returns 0.
    return m_WorkerFunctions.MethodExists(szFunction) || m_PreProcessors.MethodExists(szFunction);
}

zelkString StateWorkerBase::GetLogicalName()
{
    return m_sLogicalName;
}

void StateWorkerBase::SetLogicalName(LPCTSTR szName)
{
    m_sLogicalName = szName;
}

StateWorkerBase* StateWorkerBase::SetStateClient(StateProcessingClient* pClient)
{
    m_StateClient = pClient;
    return this;
}

StateProcessingClient* StateWorkerBase::StateProcessingClientPtr()
{
    return m_StateClient;
}
