// A function that a generated class gives for its objects, registered under the exact type
// of the class for as long as the registration lives: a generated class makes one at
// namespace scope, so the entry goes when its library is unloaded. Each kind of function
// (Function: the text writer's, the event reader's) has a registry of its own. Any thread.
#pragma once

#include <typeinfo>

template <class Function>
class ClassRegistration
{
public:
    ClassRegistration(const std::type_info& type, Function function);
    ~ClassRegistration();
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

    // The function registered for exactly that type, or null.
    static Function Find(const std::type_info& type);
    // Moves on at every registration and at the end of every one: what Find answered, kept
    // with the number, holds while the number stays.
    static unsigned long Generation();

private:
    const std::type_info& m_type;
};
