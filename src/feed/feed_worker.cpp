// The connection worker.
#include "feed/feed_worker.h"

void StartFeedWorker()
{
}

void StopFeedWorker()
{
}
