// The test host reads its steps as UTF-8 and writes its lines unchanged on every platform, which
// the tests that pass non-ASCII text and compare output rely on.
#include "support/host_process.h"

#include <gtest/gtest.h>

TEST(TestHost, StepsArriveAsUtf8AndLinesEndInLineFeeds)
{
    HostDirectory directory;
    // No ModInit, so no worker writes to stderr meanwhile.
    const HostRun run = directory.Run({ "unload", "\xED\x95\x9C\xEA\xB8\x80" });
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "unloaded\n");
    EXPECT_EQ(run.err, "unknown step \xED\x95\x9C\xEA\xB8\x80\n");
}
