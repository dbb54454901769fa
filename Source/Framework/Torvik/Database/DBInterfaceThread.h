// DBInterfaceThread: the database interface thread. For now the class holds only the test
// that sorts a failed SQL execution by the SQL states that the system options list; the
// thread itself (requests, connections, recovery) is still to come, so the class stays
// abstract.
#pragma once

#include "ThreadBase.h"
#include "ZelkString.h"

class DBInterfaceThread : public ThreadBase
{
public:
    // True when one entry of the system option OptionName (texts separated by ";", each
    // trimmed of spaces) occurs in sError, byte-wise and case-sensitive. A piece that trims
    // to nothing matches nothing; only the first 1023 characters of the option are read.
    // Without an installed option store nothing matches. Touches no object state: any
    // thread, without a lock.
    static bool IsErrorFoundInOptionList(zelkString sError, zelkString OptionName);
};
