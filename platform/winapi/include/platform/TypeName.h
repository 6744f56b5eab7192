#pragma once

#pragma GCC visibility push(default)

#include <typeinfo>

namespace platform {

/// The plain class name as MSVC's typeid().name() spells it without "class "/"struct ":
/// "CNode", "ns::CFoo", "CListT<int,CString>". The pointer stays valid for the process's life.
const char* TypeName(const std::type_info& type);

} // namespace platform

#pragma GCC visibility pop
