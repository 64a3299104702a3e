// A connection to the match server whose far end is the test.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/message_link.h"

namespace salvo::net {

/// A link whose far end is the test: what the game sent is in `sent`, what the server says
/// is put in with Say.
class FakeLink final : public platform::MessageLink {
  public:
    struct Shared {
        State state = State::Connecting;
        std::string why;
        std::vector<std::string> sent;
        std::vector<std::string> inbox;
        bool closedByGame = false;
    };
    explicit FakeLink(std::shared_ptr<Shared> shared) : s_(std::move(shared)) {}
    void Send(std::string message) override {
        if (s_->state != State::Closed) s_->sent.push_back(std::move(message));
    }
    std::vector<std::string> Receive() override { return std::exchange(s_->inbox, {}); }
    State Now() const override { return s_->state; }
    std::string Why() const override { return s_->why; }
    void Close() override {
        s_->closedByGame = true;
        s_->state = State::Closed;
    }

  private:
    std::shared_ptr<Shared> s_;
};

}  // namespace salvo::net
