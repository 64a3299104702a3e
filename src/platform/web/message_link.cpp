// The page's link to the match server: the browser's WebSocket through emscripten's API. The
// browser calls back between the game's passes (while the frame loop sleeps, the thread is
// the browser's): what arrives waits in the inbox, and the game takes it at its next pump.
#include <emscripten.h>
#include <emscripten/websocket.h>

#include <cstring>
#include <deque>
#include <utility>

#include "platform/net/message_link.h"

namespace salvo::platform {

namespace {

/// Close codes of the WebSocket protocol the player is told apart.
constexpr unsigned short kCloseNormal = 1000;
constexpr unsigned short kCloseAbnormal = 1006;  ///< the browser's: no close frame came
constexpr double kMsPerSecond = 1000;

// A page served over https may not open a ws:// connection: the browser refuses it by throwing,
// which would end the game. Asked first, so the player is told instead.
// clang-format off
EM_JS(int, PageIsSecure, (), { return location.protocol === 'https:' ? 1 : 0; });
// clang-format on
// The browser throws as well for an address it cannot read.
EM_JS(int, AddressIsReadable, (const char* url), {
    try {
        new URL(UTF8ToString(url));
        return 1;
    } catch (e) {
        return 0;
    }
});

class BrowserLink final : public MessageLink {
  public:
    BrowserLink(const ServerAddress& address, int connectSeconds)
        : where_("the server " + address.host + ":" + address.port) {
        if (!address.secure && PageIsSecure()) {
            Closed("a page served over https reaches its server over wss:// only");
            return;
        }
        const bool ipv6 = address.host.find(':') != std::string::npos;
        const std::string url = std::string(address.secure ? "wss://" : "ws://") +
                                (ipv6 ? "[" + address.host + "]" : address.host) + ":" +
                                address.port + address.path;
        if (!AddressIsReadable(url.c_str())) {
            Closed("the address " + url + " is not one a browser can reach");
            return;
        }
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
        if (socket <= 0) {
            Closed("this browser cannot open a connection to " + where_);
            return;
        }
        socket_ = socket;
        emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
        emscripten_websocket_set_onerror_callback(socket_, this, OnError);
        emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
        // Looked at when the game takes its messages, not by a browser timer: emscripten's
        // timer keeps the page's runtime alive even once cleared, and the game could not end.
        connectDeadlineMs_ = emscripten_get_now() + connectSeconds * kMsPerSecond;
        connectSeconds_ = connectSeconds;
    }

    ~BrowserLink() override {
        Close();
        // The browser finishes the close on its own; nothing calls back into this link any more.
        if (socket_ > 0) emscripten_websocket_delete(socket_);
    }

    void Send(std::string message) override {
        if (state_ == State::Closed || closing_) return;
        if (state_ == State::Connecting) {
            outbox_.push_back(std::move(message));
            return;
        }
        Write(message);
    }

    std::vector<std::string> Receive() override {
        if (state_ == State::Connecting && emscripten_get_now() >= connectDeadlineMs_)
            ConnectTimeUp();
        std::vector<std::string> taken(std::make_move_iterator(inbox_.begin()),
                                       std::make_move_iterator(inbox_.end()));
        inbox_.clear();
        return taken;
    }

    State Now() const override { return state_; }
    std::string Why() const override { return why_; }

    void Close() override {
        if (state_ == State::Closed || closing_) return;
        closing_ = true;
        if (state_ == State::Connecting) {
            // Nothing was sent yet: the link is closed at once, the browser drops its attempt.
            Closed("closed by the game");
            if (socket_ > 0) emscripten_websocket_close(socket_, kCloseNormal, "");
            return;
        }
        // What was sent is in the browser's buffer already and leaves before the close.
        emscripten_websocket_close(socket_, kCloseNormal, "");
    }

  private:
    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto& link = *static_cast<BrowserLink*>(self);
        if (link.state_ != State::Connecting) return EM_TRUE;
        link.state_ = State::Open;
        for (const std::string& message : link.outbox_) link.Write(message);
        link.outbox_.clear();
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
        auto& link = *static_cast<BrowserLink*>(self);
        if (link.state_ != State::Open || !event->isText) return EM_TRUE;
        // A text message comes with its terminating NUL.
        const char* text = reinterpret_cast<const char*>(event->data);
        link.inbox_.emplace_back(text, strnlen(text, event->numBytes));
        return EM_TRUE;
    }

    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void*) {
        return EM_TRUE;  // the browser tells nothing more; the close that follows says it
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
        auto& link = *static_cast<BrowserLink*>(self);
        if (link.state_ == State::Connecting) {
            // The browser keeps why to itself (a refused port, an unknown name, a proxy).
            link.Closed("cannot reach " + link.where_);
            return EM_TRUE;
        }
        if (link.closing_) {
            link.Closed("closed by the game");
            return EM_TRUE;
        }
        const std::string reason(event->reason, strnlen(event->reason, sizeof event->reason));
        if (!reason.empty())
            link.Closed("the server closed the connection: " + reason);
        else if (event->code == kCloseAbnormal)
            link.Closed("the connection to " + link.where_ + " broke");
        else
            link.Closed("the server closed the connection");
        return EM_TRUE;
    }

    void ConnectTimeUp() {
        Closed(where_ + " did not answer within " + std::to_string(connectSeconds_) + " s");
        emscripten_websocket_close(socket_, kCloseNormal, "");
    }

    void Write(const std::string& message) {
        if (emscripten_websocket_send_utf8_text(socket_, message.c_str()) !=
            EMSCRIPTEN_RESULT_SUCCESS)
            Closed("the connection to " + where_ + " broke");
    }

    void Closed(const std::string& why) {
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        why_ = why;
        outbox_.clear();
    }

    std::string where_;
    int connectSeconds_ = 0;
    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    double connectDeadlineMs_ = 0;
    State state_ = State::Connecting;
    bool closing_ = false;
    std::string why_;
    std::deque<std::string> outbox_;
    std::deque<std::string> inbox_;
};

}  // namespace

const char* ClientKind() {
    return "page";
}

void Nap(int ms) {
    emscripten_sleep(static_cast<unsigned>(ms));
}

std::unique_ptr<MessageLink> OpenMessageLink(const ServerAddress& address, int connectSeconds) {
    return std::make_unique<BrowserLink>(address, connectSeconds);
}

}  // namespace salvo::platform
