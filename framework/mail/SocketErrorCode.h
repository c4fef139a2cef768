#pragma once

#include <cstdint>

namespace fw {

// The codes an SMTPSocket leaves in LastErrorCode when it raises Error.
struct SocketErrorCode {
    static constexpr int32_t OpenFailed = 100;      // connection refused, no route, proxy
    static constexpr int32_t ConnectionLost = 102;  // the server closed or the network dropped
    static constexpr int32_t NameNotResolved = 103; // no such host (or an empty Address)
    static constexpr int32_t AddressInUse = 105;
    static constexpr int32_t InvalidState = 106;    // the server broke the protocol
    static constexpr int32_t InvalidPort = 107;     // Port outside 0 to 65535
    static constexpr int32_t OutOfMemory = 108;
    static constexpr int32_t TimedOut = 109;        // a step got no answer in time
    static constexpr int32_t TlsFailure = 110;      // handshake or certificate refused
};

} // namespace fw
