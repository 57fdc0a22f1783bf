// Default options of the sanitizer runtimes for every program of the
// sanitizer build; the *SAN_OPTIONS environment variables still override
// them.

extern "C" {

const char* __asan_default_options() {
  return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:"
         "check_initialization_order=1";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Leaks inside third-party libraries only (the font and graphics stack
// that Qt loads keeps caches for the life of the process). Nothing of
// Quillet's own is ever suppressed here.
const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libfreetype.so\n";
}

// AddressSanitizer's string checks in calls from the X keyboard library,
// which copies atom names with strndup from reply buffers where they end
// without a terminating zero: strndup reads no further than its bound, but
// strict_string_checks looks for the zero past the buffer, so every start
// on an X display was reported. Nothing of Quillet's own is suppressed.
const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

}  // extern "C"
