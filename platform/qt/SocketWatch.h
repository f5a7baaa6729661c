// Lets the Qt event loop, nested modal loops included, notice the socket transport: one
// notifier per descriptor it wants watched, and a call back when one is ready.
#pragma once

#include <poll.h>

#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace plat {

class SocketTransport;

class SocketWatch {
  public:
    // ready runs on the GUI thread whenever a watched descriptor is ready.
    SocketWatch(SocketTransport& transport, std::function<void()> ready);
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    // Follows the transport's descriptors: new channels, closed ones, pending writes.
    // Cheap when they are as at the last call, as between two idle frames.
    void Sync();

  private:
    struct Watched {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    void Ready();
    void Apply(const std::vector<pollfd>& wanted);

    SocketTransport& transport_;
    std::function<void()> ready_;
    std::map<int, Watched> watched_;
    std::vector<pollfd> synced_;  // the descriptors as last followed
    // Notifiers dropped while one of them was signalling; freed at a later Sync.
    std::vector<Watched> retired_;
    int signalling_ = 0;
};

}  // namespace plat
