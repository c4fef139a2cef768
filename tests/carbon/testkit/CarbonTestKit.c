/* The executable of CarbonTestKit.framework: one function and one datum to look up by name. */
#define TESTKIT_EXPORT __attribute__((visibility("default")))

TESTKIT_EXPORT const int CarbonTestKitNumber = 7;

TESTKIT_EXPORT int CarbonTestKitAnswer(void)
{
    return 42;
}
