/*
 * Keeps one process-wide table per kind of function, from exact type to function. Registrations
 * add and remove entries under the table's lock, and each change moves the generation on, so a
 * caller can keep an answer from Find until the number differs.
 */
#include "ClassRegistration.h"

#include <atomic>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "DataClassSupport.h"
#include "DataEventReader.h"

namespace
{

template <class Function>
struct Registry
{
    std::mutex lock;
    std::unordered_map<std::type_index, Function> functions;
    std::atomic<unsigned long> nGeneration{0};
};

template <class Function>
Registry<Function>& RegistryOf()
{
    // Built inside the first registration's constructor, hence destroyed after that registration
    // when both are static.
    static Registry<Function> registry;
    return registry;
}

} // namespace

template <class Function>
ClassRegistration<Function>::ClassRegistration(const std::type_info& type, Function function) : m_type(type)
{
    Registry<Function>& registry = RegistryOf<Function>();
    std::lock_guard<std::mutex> guard(registry.lock);
    // A second registration for the same type replaces the function.
    registry.functions[std::type_index(m_type)] = function;
    ++registry.nGeneration;
}

template <class Function>
ClassRegistration<Function>::~ClassRegistration()
{
    Registry<Function>& registry = RegistryOf<Function>();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.functions.erase(std::type_index(m_type));
    ++registry.nGeneration;
}

template <class Function>
Function ClassRegistration<Function>::Find(const std::type_info& type)
{
    Registry<Function>& registry = RegistryOf<Function>();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.functions.find(std::type_index(type));
    return found != registry.functions.end() ? found->second : nullptr;
}

template <class Function>
unsigned long ClassRegistration<Function>::Generation()
{
    return RegistryOf<Function>().nGeneration.load();
}

// The member bodies are visible only here, so a new kind of function needs its own line or its
// users will not link.
template class ClassRegistration<DataTextWriter::MembersWriter>;
template class ClassRegistration<DataEventReader::MembersReader>;
