// The signals that end `lunovis serve` (products/web/server.h), apart from
// the server itself so that the program has them without the HTTP library.
#include "products/web/server.h"

#include <signal.h>

#include <atomic>
#include <thread>

namespace lunovis::web {

namespace {

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

void blockStopSignals() {
    const sigset_t stopping = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
}

void serveUntilSignalled(WebServer& server) {
    const sigset_t stopping = stopSignals();
    std::atomic<bool> served = false;
    std::thread watcher([&] {
        const timespec poll{0, 200'000'000};
        while (!served) {
            if (sigtimedwait(&stopping, nullptr, &poll) > 0) {
                server.stop();
                return;
            }
        }
    });
    server.serve();
    served = true;
    watcher.join();
}

}  // namespace lunovis::web
