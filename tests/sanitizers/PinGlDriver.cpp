// Linked into every program of the sanitizer build that draws (see GreatGulpSanitizers.cmake).
//
// The software OpenGL driver of the virtual display keeps a few bytes from the first draw in its
// own globals. It is unloaded at exit before the leak checker looks, which turns those bytes into
// a false leak report that no suppression can match (the driver's frames are gone by then).
// Keeping the driver loaded keeps the bytes reachable.
#include <dlfcn.h>

namespace
{

[[maybe_unused]] const bool g_driverPinned = []
{ return dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr; }();

} // namespace
