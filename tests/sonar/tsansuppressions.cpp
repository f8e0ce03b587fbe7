// Qt is not built with ThreadSanitizer: its mutexes wait on futexes the
// sanitizer cannot see, so every queued signal from another thread would look
// like a race on Qt's own event queue. Ignore the memory calls made from
// inside Qt; the accesses of our own code stay checked.
#if defined(__SANITIZE_THREAD__)
extern "C" const char *__tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\n";
}
#endif
