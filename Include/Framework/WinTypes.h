// Win32 type names used in the framework's interfaces, fixed to the sizes they have on
// the 32-bit lane computer so that records and arithmetic match on every build machine.
#pragma once

#include <cstdint>

typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef void* HANDLE;
typedef const char* LPCTSTR;
typedef BYTE* LPBYTE;
typedef char TCHAR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef INFINITE
#define INFINITE 0xFFFFFFFF
#endif
