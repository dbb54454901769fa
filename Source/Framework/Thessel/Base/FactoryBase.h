// Creation by name: the base of every library factory with its process-wide pool, the
// interface of the factory-to-library map, creator calls into libraries loaded by name,
// and the name-to-member-function tables of factories, workers and validators.
//
// Factories belong to the pool. A statically linked fallback "Static-<name>" is deleted
// when the library's own factory of that name is pooled, so callers fetch a factory
// through LoadFactory on every use and keep no pointer to it.
//
// Locking: one recursive pool mutex serialises pool changes, pool lookups and the whole
// load-and-pool step of LoadFactory; it exists once LibraryLoaderPool::Initialize ran.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "WinTypes.h"
#include "ZelkString.h"

class ParameterList;

namespace ZelkQuor
{
class LibraryLoader;
class SyncMutex;
} // namespace ZelkQuor

// The factory-to-library map: which creator of which library makes a named factory.
class FactoryConfigBase
{
public:
    virtual ~FactoryConfigBase() {}

    // True when strName is mapped; then the creator's name and the library file are set.
    virtual bool GetFactoryConfigData(const zelkString& strName, zelkString& strClassFactoryMethod,
                                      zelkString& strDLLName) = 0;
};

// A capture-error plug-in that the capture system may create by creator name.
class CaptureHandlerBase
{
public:
    virtual ~CaptureHandlerBase() {}

    virtual long HandleCaptureError(ParameterList& params) = 0;
};

class FactoryBase
{
public:
    FactoryBase();
    virtual ~FactoryBase();

    // Stores nErr and, when format is not null, the formatted text.
    virtual void SetLastError(int nErr, LPCTSTR format, ...) __attribute__((format(printf, 3, 4)));
    virtual zelkString GetLastError();
    virtual int GetLastErrorNum();

    // The factory named strName, owned by the pool (see the note above this class; without
    // a pool, a new unpooled object that the caller then owns). Null when the factory
    // found is not a T. Any thread.
    template <class T>
    static T* LoadFactory(zelkString strName);

    // A new factory from the configured library, named strName, owned by the caller; null
    // when the name is empty, no configuration is installed or it does not map the name,
    // or the creator cannot be called. Any thread.
    static FactoryBase* LoadFactoryBase(zelkString strName);

    // The first pooled factory named exactly strName, owned by the pool; null when none.
    // Any thread.
    static FactoryBase* GetFactoryFromManagedPool(zelkString strName);
    // The pool takes p (when there is a pool). Any thread.
    static void AddFactoryToManagedPool(FactoryBase* p);

    static void LockMutex();
    static void UnlockMutex();

    // A count that moves whenever the factory pool or the factory configuration changes:
    // what a name loads stays the same until it moves. Any thread.
    static std::uint64_t PoolGeneration();
    // Moves the count; every change of the pool or the configuration calls it.
    static void PoolChanged();

    // Takes ownership of pConfig and deletes the configuration installed before. Any thread.
    static void SetFactoryConfigBase(FactoryConfigBase* pConfig);
    // Deletes the installed configuration and forgets it.
    static void ReleaseFactoryConfigBase();

    // The name the factory is pooled under; set by the loading path.
    zelkString m_FactoryName;

protected:
    zelkString m_sLastError;
    std::int32_t m_nLastError;

    // The installed configuration, owned; guarded by the pool mutex.
    static FactoryConfigBase* m_pFactoryConfigBase;

private:
    FactoryBase(const FactoryBase&) = delete;
    FactoryBase& operator=(const FactoryBase&) = delete;
};

namespace ZelkQuor
{

// The process-wide pools of library loaders and factories. Never instantiated.
class LibraryLoaderPool
{
public:
    // Creates the loader and factory vectors and the pool mutex, each only when absent.
    static void Initialize();
    // The pool takes p; a factory not named "Static-..." replaces and deletes the pooled
    // fallback "Static-<its name>". Without a pool, nothing happens and p stays the
    // caller's. Any thread.
    static void AddFactoryToPool(FactoryBase* p);
    // Deletes the mutex, the pooled factories and then the loaders, which unload their
    // libraries, and forgets them all. Only when no other thread uses the pools.
    static void Free();

    // One loader per configured library path, in loading order; owned.
    static std::vector<LibraryLoader*>* m_pPool;
    // The managed factories, in pooling order; owned.
    static std::vector<FactoryBase*>* m_pFactories;
    // Recursive; owned.
    static SyncMutex* m_pMutex;

private:
    LibraryLoaderPool() = delete;
};

} // namespace ZelkQuor

// The address of the creator strClassFactoryMethod exported by the library
// strLibraryPath, or null. The library is loaded once and stays loaded until the pool is
// freed (for the life of the process when there is no pool). Any thread.
void* GetFactorySymbol(zelkString strClassFactoryMethod, zelkString strLibraryPath);

// Calls the library's creator, which takes no arguments; the new object belongs to the
// caller. Null when the creator cannot be found. Any thread.
template <class T>
T* CallGenericClassFactory(zelkString strClassFactoryMethod, zelkString strLibraryPath)
{
    typedef T* (*CreatorFunction)();
    void* pSymbol = GetFactorySymbol(strClassFactoryMethod, strLibraryPath);
    if (pSymbol == nullptr)
        return nullptr;
    CreatorFunction pCreator = reinterpret_cast<CreatorFunction>(pSymbol);
    return pCreator();
}

namespace FactoryBaseDetail
{

// Holds the pool mutex for a scope.
class PoolLock
{
public:
    PoolLock() { FactoryBase::LockMutex(); }
    ~PoolLock() { FactoryBase::UnlockMutex(); }

private:
    PoolLock(const PoolLock&) = delete;
    PoolLock& operator=(const PoolLock&) = delete;
};

} // namespace FactoryBaseDetail

template <class T>
T* FactoryBase::LoadFactory(zelkString strName)
{
    FactoryBase* pPooled = GetFactoryFromManagedPool(strName);
    if (pPooled != nullptr)
    {
        T* pFactory = dynamic_cast<T*>(pPooled);
        if (pFactory == nullptr)
            std::printf("Factory extracted from managed pool cannot be cast to the requested Object type:  %s !!!!!\n",
                        strName.c_str());
        return pFactory;
    }

    FactoryBaseDetail::PoolLock lock;
    FactoryBase* pLoaded = LoadFactoryBase(strName);
    if (pLoaded != nullptr)
    {
        T* pFactory = dynamic_cast<T*>(pLoaded);
        if (pFactory == nullptr)
        {
            std::printf("Factory constructed from dll cannot be cast to the requested Object type:  %s !!!!!\n",
                        strName.c_str());
            delete pLoaded;
            return nullptr;
        }
        AddFactoryToManagedPool(pFactory);
        return pFactory;
    }

    // Joined, not formatted: packets are made through this path many times a second.
    zelkString strStaticName("Static-");
    strStaticName.append(strName.c_str());
    FactoryBase* pStatic = GetFactoryFromManagedPool(strStaticName);
    if (pStatic != nullptr)
    {
        T* pFactory = dynamic_cast<T*>(pStatic);
        if (pFactory == nullptr)
            std::printf("Factory extracted from managed pool cannot be cast to the requested Object type:  %s !!!!!\n",
                        strStaticName.c_str());
        return pFactory;
    }
    T* pFactory = new T();
    pFactory->m_FactoryName = strStaticName;
    AddFactoryToManagedPool(pFactory);
    return pFactory;
}

// ---- Name-to-member-function tables ----

// Stands for any owner class in a table entry.
class VoidClass
{
};

// One object and one of its member functions, stored without the owner's type.
template <class R, class... Args>
struct ObjRefHolder
{
    typedef R (VoidClass::*VoidMemberFunction)(Args...);
    // Casts both back to the owner's types and makes the call.
    typedef R (*Invoker)(VoidClass* pObj, VoidMemberFunction pFunc, Args... args);

    ObjRefHolder() : pObj(nullptr), pFunc(nullptr), pInvoke(nullptr) {}

    VoidClass* pObj;
    VoidMemberFunction pFunc;
    Invoker pInvoke;
};

template <class R, class... Args>
class FunctionRef
{
public:
    FunctionRef() {}

    // pObj is not owned and must outlive the reference.
    template <class Owner>
    FunctionRef(Owner* pObj, R (Owner::*pFunc)(Args...))
    {
        typedef typename ObjRefHolder<R, Args...>::VoidMemberFunction VoidMemberFunction;
        m_holder.pObj = reinterpret_cast<VoidClass*>(pObj);
        m_holder.pFunc = reinterpret_cast<VoidMemberFunction>(pFunc);
        m_holder.pInvoke = &Invoke<Owner>;
    }

    bool IsEmpty() const { return m_holder.pObj == nullptr && m_holder.pFunc == nullptr; }

    // A virtual member function is called virtually.
    R operator()(Args... args) const { return m_holder.pInvoke(m_holder.pObj, m_holder.pFunc, args...); }

private:
    // GCC's undefined-behaviour checker tests the object pointer after the member pointer's
    // base adjustment against the owner class and reports calls into a later base class
    // that are well defined; those two checks are off here.
    template <class Owner>
    __attribute__((no_sanitize("alignment", "vptr"))) static R Invoke(VoidClass* pObj, typename ObjRefHolder<R, Args...>::VoidMemberFunction pFunc, Args... args)
    {
        typedef R (Owner::*OwnerMemberFunction)(Args...);
        Owner* pOwner = reinterpret_cast<Owner*>(pObj);
        OwnerMemberFunction pOwnerFunc = reinterpret_cast<OwnerMemberFunction>(pFunc);
        return (pOwner->*pOwnerFunc)(args...);
    }

    ObjRefHolder<R, Args...> m_holder;
};

template <class R>
using FunctionRefVoid = FunctionRef<R>;
template <class R, class A1>
using FunctionRef1 = FunctionRef<R, A1>;
template <class R, class A1, class A2>
using FunctionRef2 = FunctionRef<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using FunctionRef3 = FunctionRef<R, A1, A2, A3>;

// A list of (name, object, member function) entries, called by exact, case-sensitive
// name; the first entry of a name wins. No lock: filled by its owner before use.
template <class R, class... Args>
class DynamicMethodManagerBase
{
public:
    struct FunctionListStr
    {
        FunctionRef<R, Args...> FuncPtr;
        zelkString FuncName;
    };

    DynamicMethodManagerBase() : m_nLastError(0) {}
    virtual ~DynamicMethodManagerBase() {}

    virtual zelkString GetLastError() { return m_sLastError; }
    virtual int GetLastErrorNum() { return m_nLastError; }

    // Appends an entry; pObj is not owned and must outlive the table.
    template <class Owner>
    void AddMethodPointer(const TCHAR* szName, R (Owner::*pFunc)(Args...), Owner* pObj)
    {
        FunctionListStr entry;
        entry.FuncPtr = FunctionRef<R, Args...>(pObj, pFunc);
        entry.FuncName = szName;
        m_FunctionList.push_back(entry);
    }

    bool MethodExists(const TCHAR* szName) const { return Find(szName) != nullptr; }

    // Calls the first entry of that name; false, with result untouched, when there is none.
    bool CallMethod(R& result, const TCHAR* szName, Args... args)
    {
        const FunctionListStr* pEntry = Find(szName);
        if (pEntry == nullptr)
            return false;
        result = pEntry->FuncPtr(args...);
        return true;
    }

    void SetLastError(int nErr, const TCHAR* szText)
    {
        m_nLastError = nErr;
        m_sLastError = szText;
    }

protected:
    const FunctionListStr* Find(const TCHAR* szName) const
    {
        if (szName == nullptr)
            szName = "";
        // The name's length is taken once: most entries differ from it in length alone.
        const std::string_view name(szName);
        const auto named = [&](const FunctionListStr& entry) { return std::string_view(entry.FuncName) == name; };
        // A caller asks whether a name exists and then calls it: the entry found last is
        // tried first. It is the first entry of its name, as entries are only appended.
        const size_t nLast = m_LastFound.nPos.load(std::memory_order_relaxed);
        if (nLast < m_FunctionList.size() && named(m_FunctionList[nLast]))
            return &m_FunctionList[nLast];
        for (size_t i = 0; i < m_FunctionList.size(); ++i)
        {
            const FunctionListStr& entry = m_FunctionList[i];
            if (named(entry) && !entry.FuncPtr.IsEmpty())
            {
                m_LastFound.nPos.store(i, std::memory_order_relaxed);
                return &entry;
            }
        }
        return nullptr;
    }

    zelkString m_sLastError;
    std::int32_t m_nLastError;
    std::vector<FunctionListStr> m_FunctionList;
    // The position Find found last (any thread may ask); none past the end. A copy of the
    // table starts without one.
    struct LastFound
    {
        std::atomic<size_t> nPos{static_cast<size_t>(-1)};
        LastFound() {}
        LastFound(const LastFound&) {}
        LastFound& operator=(const LastFound&)
        {
            nPos.store(static_cast<size_t>(-1), std::memory_order_relaxed);
            return *this;
        }
    };
    mutable LastFound m_LastFound;
};

// The tables by number of arguments. Owner names the class whose members are usually
// added; AddMethodPointer accepts members of any class.
template <class R, class Owner = VoidClass>
class DynamicMethodManager0 : public DynamicMethodManagerBase<R>
{
};

template <class R, class A1, class Owner = VoidClass>
class DynamicMethodManager1 : public DynamicMethodManagerBase<R, A1>
{
};

template <class R, class A1, class A2, class Owner = VoidClass>
class DynamicMethodManager2 : public DynamicMethodManagerBase<R, A1, A2>
{
};

template <class R, class A1, class A2, class A3, class Owner = VoidClass>
class DynamicMethodManager3 : public DynamicMethodManagerBase<R, A1, A2, A3>
{
};
