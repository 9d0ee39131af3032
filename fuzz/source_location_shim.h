#pragma once
// clang 14 with libstdc++ 12 has no std::source_location; the logger's
// declarations need the type, the fuzz targets never use its values.
#include <version>
#if !defined(__cpp_lib_source_location)
namespace std {
struct source_location {
    static constexpr source_location current() noexcept { return {}; }
    constexpr unsigned line() const noexcept { return 0; }
    constexpr unsigned column() const noexcept { return 0; }
    constexpr const char *file_name() const noexcept { return ""; }
    constexpr const char *function_name() const noexcept { return ""; }
};
} // namespace std
#endif
