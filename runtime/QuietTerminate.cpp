// The shipped files' handler for std::terminate, in place of the C++ runtime's
// default one. That one prints the type of the uncaught exception to stderr, which
// a GUI program and a DLL do not have, and brings the runtime's whole symbol
// demangler into every image. Ending the process is all that is left to do.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
