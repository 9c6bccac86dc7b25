/*
 * Logs a second live instance under its readable class name, or the raw one if demangling fails.
 */
#include "platform/instance.h"

#include "platform/log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>

void ReportSecondInstance(const std::type_info& type)
{
    int status = 0;
    // The demangled name is malloc memory, hence free.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    Log::Error(std::string("a second ") + (status == 0 ? name.get() : type.name()) +
               " replaces the live one");
}
