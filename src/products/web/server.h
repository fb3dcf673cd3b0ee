// The HTTP server of `lunovis serve`: the page's files from the web folder
// and the API under /api/, on a pool of threads, one log line a request.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "products/web/api.h"

namespace httplib {
class Server;
}

namespace lunovis::web {

struct ServerSettings {
    std::string address = "127.0.0.1";
    int port = 8080;  // 0: any free port
    std::filesystem::path webDirectory;
    unsigned threads = 0;   // requests served at once; 0: a number suited to the machine
    int timeoutSeconds = 5;  // a client silent this long is dropped
};

class WebServer {
public:
    // Requests are logged on log, one line each.
    WebServer(Api& api, ServerSettings settings, std::ostream& log);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Takes the address and port; false with the reason when it cannot.
    bool bind(std::string& error);
    // The port taken (the free one chosen for port 0).
    int port() const { return port_; }
    // Serves until stop() is called from another thread.
    void serve();
    void stop();

private:
    void log(const std::string& line);

    Api& api_;
    ServerSettings settings_;
    std::ostream& log_;
    std::mutex logMutex_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
};

// Blocks SIGINT and SIGTERM in the calling thread and so in every thread it
// starts afterwards: called before any thread is started, it leaves them to
// serveUntilSignalled.
void blockStopSignals();
// Serves until the process receives SIGINT or SIGTERM (blocked beforehand
// by blockStopSignals), then ends the server cleanly: the requests being
// served are finished.
void serveUntilSignalled(WebServer& server);

}  // namespace lunovis::web
