# Every target of ours gets the same strict warnings, and warnings fail the build.
add_library(casino_warnings INTERFACE)
target_compile_options(casino_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
# GCC 12 reports impossible overlaps inside std::string at -O2 and above (its bug 105329).
target_compile_options(casino_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
