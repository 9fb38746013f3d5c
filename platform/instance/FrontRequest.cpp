#include "platform/instance/FrontRequest.h"

namespace torvane::platform {

const QByteArray FrontRequestMessage = QByteArrayLiteral("torvane show-window\n");

FrontRequestBytes ClassifyFrontRequestBytes(const QByteArray& received)
{
    if (received.size() > FrontRequestMessage.size() || !FrontRequestMessage.startsWith(received))
        return FrontRequestBytes::Refused;
    return received.size() == FrontRequestMessage.size() ? FrontRequestBytes::Request : FrontRequestBytes::Incomplete;
}

} // namespace torvane::platform
