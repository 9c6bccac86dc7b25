#pragma once
// The one live object of a manager class, reachable as T::Instance while it exists: set when it is
// made, cleared when it goes. A second one while the first lives is a fault in the scene that
// built it; it is reported and replaces the first. A class whose first object is meant to stay
// (firstStays) leaves Instance to the first one: the second sees Instance != this and removes
// itself.

#include <typeinfo>

// Logs the fault as an error, naming the class.
void ReportSecondInstance(const std::type_info& type);

template <class T, bool firstStays = false> class SingleInstance
{
public:
    static inline T* Instance = nullptr;

protected:
    // Only the address is kept while the object is still being made (or already being unmade); it
    // is used once the object is whole, so the sanitizer's check of the cast's dynamic type is off.
    __attribute__((no_sanitize("vptr"))) SingleInstance()
    {
        if (Instance)
        {
            if constexpr (firstStays)
                return;
            ReportSecondInstance(typeid(T));
        }
        Instance = static_cast<T*>(this);
    }
    __attribute__((no_sanitize("vptr"))) ~SingleInstance()
    {
        if (Instance == static_cast<T*>(this))
            Instance = nullptr;
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
};
