#pragma once
// What the window layer holds of the messages other threads send to the GUI thread's windows,
// for the tests whose next step needs a sender to be in its wait.
#include <cstddef>

// The messages other threads sent that wait in the queue for the GUI thread (not yet being
// handled).
size_t SentMessagesWaiting();
