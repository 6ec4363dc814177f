// raise.h - the one routine through which every failing primitive ends the
// program with a runtime error, and the internal hook that tests use.
#ifndef QV_REAL48_RAISE_H
#define QV_REAL48_RAISE_H

namespace qv::real48 {

// Fills this component's copy of "Runtime error 000 at 0000:0000." with
// `code` and the place of the call that reached the failing primitive
// (return_address - 1, as an offset from the load address of the shared
// object that holds it), flushes every output stream, shows it with
// MessageBox and ends the process with exit status `code`.
[[noreturn]] void raise_error(int code, const void *return_address);

// A hook that observes a runtime error instead of the message box. It gets
// the error number and the filled-in text and must not return (it may throw
// or jump away); if it returns, the program ends as without a hook. Not
// exported from any library; for tests and fuzz targets only.
using RaiseHook = void (*)(int code, const char *text);
RaiseHook set_raise_hook(RaiseHook hook);  // returns the previous hook

}  // namespace qv::real48

#endif
