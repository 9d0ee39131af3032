/* Preloaded into sanitized test runs only. Libraries that the GL and sound
 * stacks load and later close (the Mesa driver, libglvnd's vendor library)
 * would be gone from memory by the time LeakSanitizer reports at exit, and
 * their frames would show as "<unknown module>", which no suppression can
 * name. Closing nothing keeps every loaded library mapped until the process
 * ends, so each leak report names the library it came from. */
#include <stddef.h>

int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
