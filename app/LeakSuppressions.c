/* The sanitizer build of the game names the leaks it cannot free, so that a normal quit ends with 0
 * without a suppressions file: Mesa's software driver (swrast_dri: two 56-byte blocks of the GL
 * context it keeps to the end) and libdbus-1 (a 1 KB buffer of the D-Bus connection SDL opens for the
 * desktop's services; this SDL has no way to have it shut down). KeepModules.c keeps both mapped so
 * that the leak checker can name them. */
const char* __lsan_default_suppressions(void);

const char* __lsan_default_suppressions(void) {
    return "leak:swrast_dri\nleak:libdbus-1.so\n";
}
