/*
 * Mirrors the transport's poll list as Qt notifiers. Sync fetches the list and hands it to Apply
 * only when it differs from the last one; a firing notifier goes through Ready to the callback.
 * Since that callback may itself call Sync, dropped notifiers are parked in retired_ until no
 * signal is being handled.
 */
#include "platform/qt/SocketWatch.h"

#include <algorithm>
#include <set>

#include "platform/posix/SocketTransport.h"

namespace plat {

namespace {

// Order counts, and revents is ignored because it is a result of polling, not a request.
bool SameDescriptors(const std::vector<pollfd>& a, const std::vector<pollfd>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const pollfd& x, const pollfd& y) {
        return x.fd == y.fd && x.events == y.events;
    });
}

}  // namespace

SocketWatch::SocketWatch(SocketTransport& transport, std::function<void()> ready)
    : transport_(transport), ready_(std::move(ready)) {}

SocketWatch::~SocketWatch() = default;

// A count, not a flag: a nested event loop inside ready_ can bring us here again.
void SocketWatch::Ready() {
    ++signalling_;
    ready_();
    --signalling_;
}

void SocketWatch::Sync() {
    if (signalling_ == 0)
        retired_.clear();
    std::vector<pollfd> now = transport_.Descriptors();
    if (SameDescriptors(now, synced_))
        return;
    Apply(now);
    synced_ = std::move(now);
}

void SocketWatch::Apply(const std::vector<pollfd>& descriptors) {
    std::set<int> wanted;
    for (const pollfd& fd : descriptors) {
        wanted.insert(fd.fd);
        Watched& w = watched_[fd.fd];
        if (!w.read) {
            w.read = std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Read);
            QObject::connect(w.read.get(), &QSocketNotifier::activated, [this] { Ready(); });
        }
        // A peer the transport does not read for now must not wake us for ever.
        w.read->setEnabled((fd.events & POLLIN) != 0);
        bool wantsWrite = (fd.events & POLLOUT) != 0;
        if (wantsWrite && !w.write) {
            w.write = std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Write);
            QObject::connect(w.write.get(), &QSocketNotifier::activated, [this] { Ready(); });
        } else if (!wantsWrite && w.write) {
            // Disabled at once, as it may stay alive in retired_ for a while.
            w.write->setEnabled(false);
            retired_.push_back({nullptr, std::move(w.write)});
        }
    }
    for (auto it = watched_.begin(); it != watched_.end();) {
        if (wanted.count(it->first) != 0) {
            ++it;
            continue;
        }
        for (auto* n : {it->second.read.get(), it->second.write.get()})
            if (n != nullptr)
                n->setEnabled(false);
        // Moved out before the erase, which would otherwise destroy a notifier that may be
        // emitting right now.
        retired_.push_back(std::move(it->second));
        it = watched_.erase(it);
    }
}

}  // namespace plat
