// The HTTP server of `lunovis serve`: the page's files from the web folder
// and the API under /api/, on a pool of threads, one log line a request.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "products/web/api.h"

namespace lunovis::web {

struct ServerSettings {
    std::string address = "127.0.0.1";
    int port = 8080;  // 0: any free port
    std::filesystem::path webDirectory;
    unsigned threads = 0;   // requests served at once; 0: a number suited to the machine
    int timeoutSeconds = 5;  // a client idle this long between requests is dropped (its request: 2 s at most)
    // Connections held open at once (served or waiting for a thread); one
    // more is answered 503 with Retry-After at once.
    std::size_t connections = 2048;
};

// The server, on cpp-httplib; serve() serves until stop() is called from
// another thread.
class WebServer {
public:
    virtual ~WebServer() = default;
    // Takes the address and port; false with the reason when it cannot.
    virtual bool bind(std::string& error) = 0;
    // The port taken (the free one chosen for port 0).
    virtual int port() const = 0;
    virtual void serve() = 0;
    virtual void stop() = 0;
};

// Requests are logged on log, one line each.
std::unique_ptr<WebServer> makeWebServer(Api& api, ServerSettings settings, std::ostream& log);

// Blocks SIGINT and SIGTERM in the calling thread and so in every thread it
// starts afterwards: called before any thread is started, it leaves them to
// serveUntilSignalled.
void blockStopSignals();
// Serves until the process receives SIGINT or SIGTERM (blocked beforehand
// by blockStopSignals), then ends the server cleanly: the requests being
// served are finished.
void serveUntilSignalled(WebServer& server);

}  // namespace lunovis::web

// makeWebServer as the entry of the module lunovis-serve.so, which holds the
// HTTP library and which the program loads only to serve (platform/module.h);
// the server is the caller's to delete.
extern "C" lunovis::web::WebServer* lunovisMakeWebServer(lunovis::web::Api& api, const lunovis::web::ServerSettings& settings,
                                                         std::ostream& log);
