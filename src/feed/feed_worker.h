// The feed worker: the module's one background thread, holding the meter server connection.
#pragma once

// Starts the worker thread; ModInit calls it last.
void StartFeedWorker();

// Stops the worker wherever it is blocked and joins it; ModUnInit calls it after saving.
void StopFeedWorker();

// Whether a stop has been asked for; the worker's steps look at it between one another.
bool FeedStopRequested();
