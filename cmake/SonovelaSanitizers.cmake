# The sanitizer lane: every target of this build with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer, and every test run with options that turn any report into a failure.
# Included before the targets are defined, so the app, the QML module, the demo server and the
# tests all carry the instrumentation (half-instrumented code hides faults at the boundaries).

# -O1 with line tables only: about half the compile time of the normal build's -O2 -g, and the
# reports still name function, file and line.
add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all -O1 -g1)
# With the instrumentation GCC 12 sees uninitialised reads in std::optional's copy that do not
# happen; warnings are the normal build's check.
add_compile_options(-Wno-maybe-uninitialized)
add_link_options(-fsanitize=address,undefined)

# The tests take their options from the environment CTest gives them; the test files of this build
# read this script first, so the settings reach every test and every process a test starts.
set(sanitizer_dir ${PROJECT_SOURCE_DIR}/tools/sanitizers)
set(sanitizer_environment ${PROJECT_BINARY_DIR}/sanitizer-environment.cmake)
file(WRITE ${sanitizer_environment}
"set(ENV{ASAN_OPTIONS} \"detect_leaks=1\")
set(ENV{LSAN_OPTIONS} \"suppressions=${sanitizer_dir}/lsan.supp:print_suppressions=0\")
set(ENV{UBSAN_OPTIONS} \"halt_on_error=1:print_stacktrace=1\")
")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${sanitizer_environment})
