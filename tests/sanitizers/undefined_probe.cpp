// Commits one signed overflow on purpose: under UndefinedBehaviorSanitizer this program must fail,
// which shows that the test environment makes a finding fatal.
#include <climits>
#include <cstdio>

int main(int argc, char**)
{
    volatile int value = INT_MAX;
    value = value + argc;  // argc is 1: INT_MAX + 1
    std::printf("undefined probe: %d (a sanitizer that lets this pass is not fatal)\n", value);
    return 0;
}
