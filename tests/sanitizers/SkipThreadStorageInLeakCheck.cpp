// Linked into every program of the sanitizer build that draws (see GreatGulpSanitizers.cmake).
//
// The leak check of these programs does not scan thread-local storage. Scanning the dynamic TLS
// of the graphics and audio drivers' threads crashes this compiler's leak checker now and then
// ("Tracer caught signal 11" in ScanRangeForPointers), failing runs that leaked nothing. Not
// scanning it can only report more, never hide a leak; the few blocks of the system libraries
// that only TLS points to are suppressed in lsan.supp. Flags in LSAN_OPTIONS still come on top.

extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}
