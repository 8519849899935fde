#pragma once
// The update check as a one-shot job of the settings screen: its own thread, below normal
// priority, one outcome sent on the settings screen's update channel (not the worker channel).
// An unexpected failure of the check sends the prepared outcome "la vérification s’est
// interrompue" for the same channel instead.

#include <functional>

#include "app/release/update_check.h"
#include "app/worker/channel.h"
#include "app/worker/frame.h"

namespace th::release {

using UpdateSender = Sender<UpdateCheckOutcome>;
using UpdateReceiver = Receiver<UpdateCheckOutcome>;
using UpdateChecker = std::function<UpdateCheckResult(bool beta)>;

// The thread body: lowers the thread's priority, runs the check, sends its outcome (a closed
// channel drops it), or `fallback` when the check fails unexpectedly.
void run_update_check(bool beta, const UpdateSender& sender, UpdateCheckOutcome fallback,
                      const UpdateChecker& check = check_for_update);

// Prepares the fallback and starts `run_update_check` on a new thread; returns at once. When
// the thread cannot be created the fallback is sent in its place and the result is false.
bool spawn_update_check(bool beta, UpdateSender reply,
                        const ThreadStarter& start = system_thread_starter(),
                        UpdateChecker check = check_for_update);

}  // namespace th::release
