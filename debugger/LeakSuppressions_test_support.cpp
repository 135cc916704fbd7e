// The window tests load system libraries that keep memory for the life of
// the process and never free it: fontconfig holds its configuration so. The
// leak checker of the sanitizer build takes its default suppressions from
// this function; other builds never call it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
