// Fontconfig keeps a few blocks of its configuration until the process ends; the leak checker
// of sanitizer builds would count them against these tests.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
