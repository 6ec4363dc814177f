// sanitizer_options.cpp - defaults of the sanitizer runtime for the fuzz
// targets. They use the shared AddressSanitizer runtime (the libraries
// under test are shared objects), which the C++ runtime precedes in the
// load order; nothing before it replaces malloc, so the order check is off.
extern "C" const char *__asan_default_options() { return "verify_asan_link_order=0"; }
